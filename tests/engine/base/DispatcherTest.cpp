/*
 * Checks a queue that takes tasks from several threads and runs them on the thread that calls
 * runPending(). Tasks are lambdas that append to vectors, so the order and number of entries show
 * what ran and when. Nothing runs on enqueue(); each call of runPending() handles the tasks that
 * were waiting when it began.
 */
#include "engine/base/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "tests/support/LogCapture.h"

using engine::LogLevel;
using engine::MainThreadDispatcher;

TEST(Dispatcher, RunsTasksInTheOrderReceived) {
  MainThreadDispatcher dispatcher;
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) dispatcher.enqueue([&order, i] { order.push_back(i); });
  EXPECT_EQ(dispatcher.pendingCount(), 5u);
  EXPECT_TRUE(order.empty());

  dispatcher.runPending();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(dispatcher.pendingCount(), 0u);

  dispatcher.runPending();
  EXPECT_EQ(order.size(), 5u);
}

// The second task was queued before the nested one, and the nested one waits for another call, so
// a task that queues itself again cannot keep one call busy for ever.
TEST(Dispatcher, TaskEnqueuedWhileRunningWaitsForTheNextCall) {
  MainThreadDispatcher dispatcher;
  std::vector<int> order;
  dispatcher.enqueue([&] {
    order.push_back(1);
    dispatcher.enqueue([&] { order.push_back(3); });
  });
  dispatcher.enqueue([&] { order.push_back(2); });

  dispatcher.runPending();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(dispatcher.pendingCount(), 1u);

  dispatcher.runPending();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Dispatcher, ThrowingTaskIsLoggedAndTheRestStillRun) {
  MainThreadDispatcher dispatcher;
  std::vector<int> order;
  testing_support::LogCapture log;
  dispatcher.enqueue([&] { order.push_back(1); });
  dispatcher.enqueue([] { throw std::runtime_error("notice handler broke"); });
  // Not derived from std::exception, so it has no text to log; the dispatcher has to catch it
  // separately.
  dispatcher.enqueue([] { throw 42; });
  dispatcher.enqueue([&] { order.push_back(2); });

  dispatcher.runPending();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(log.contains(LogLevel::Error, "notice handler broke"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "unknown exception"));
}

TEST(Dispatcher, ManyThreadsLoseNothingAndKeepEachThreadsOrder) {
  constexpr int kThreads = 8;
  constexpr int kTasksPerThread = 10000;
  MainThreadDispatcher dispatcher;
  std::vector<std::vector<int>> received(kThreads);  // touched only by the main thread

  std::atomic<int> finished = 0;
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&dispatcher, &received, &finished, t] {
      // Producers only queue; the lists are written when the tasks run in runPending() on the main
      // thread, so they need no lock.
      for (int i = 0; i < kTasksPerThread; ++i) dispatcher.enqueue([&received, t, i] { received[t].push_back(i); });
      // Counted after the thread's last enqueue, so once all eight are counted no more tasks can
      // arrive.
      ++finished;
    });
  }
  // Drain while the producers are still at work, as the frame tick would.
  while (finished < kThreads) {
    dispatcher.runPending();
    std::this_thread::yield();
  }
  for (std::thread& producer : producers) producer.join();
  // Tasks queued after the loop's last drain began may still be waiting, so one more call is
  // needed after the joins.
  dispatcher.runPending();

  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(received[t].size(), static_cast<std::size_t>(kTasksPerThread)) << "thread " << t;
    for (int i = 0; i < kTasksPerThread; ++i) ASSERT_EQ(received[t][i], i) << "thread " << t;
  }
  EXPECT_EQ(dispatcher.pendingCount(), 0u);
}
