// Application services: opening web addresses, and work posted to the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine_fixture.h"
#include "platform/engine/log.h"

namespace engine_test {

TEST(OpenUrl, OnlyAbsoluteWebAddressesAreOpenable) {
  struct Case {
    const char* url;
    bool openable;
  };
  // Only http and https pass, in upper or lower case, and "//" and a host must follow. Spaces and
  // line breaks are refused, as is a leading dash, which a launched program could read as an
  // option.
  for (Case c : {Case{"https://example.com/app?id=1", true}, Case{"HTTP://example.com", true},
                 Case{"http://example.com", true}, Case{"--help", false}, Case{"-https://x", false},
                 Case{"file:///etc/passwd", false}, Case{"/usr/bin/id", false}, Case{"javascript:alert(1)", false},
                 Case{"https://", false}, Case{"https:///path", false}, Case{"https:example.com", false},
                 Case{"https://exa mple.com", false}, Case{"https://example.com/\n--help", false}, Case{"", false}})
    EXPECT_EQ(engine::App::IsOpenableUrl(c.url), c.openable) << c.url;
}

TEST_F(EngineTest, RefusedUrlsAreLoggedAndNotLaunched) {
  engine_->app.launchUrls = true;
  // Counting from here keeps lines logged by the fixture out of the check.
  size_t mark = engine::Log::Count();
  engine_->app.OpenURL("--help");
  auto lines = engine::Log::Since(mark);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("not opening \"--help\""), std::string::npos) << lines[0].text;
  EXPECT_EQ(engine_->app.openedUrls().back(), "--help") << "the request is still recorded";
}

TEST_F(EngineTest, PostedWorkRunsOnTheMainThreadNextFrame) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  bool onMain = false;
  std::thread worker([&] { engine_->dispatcher.Post([&] { onMain = engine_->dispatcher.IsMainThread(); }); });
  // After the join the work has certainly been posted, and reading onMain does not race with the
  // worker. It is still false because nothing has run the queue yet. Work run on the worker thread
  // itself would leave it false for good, so the last check covers both the time and the thread.
  worker.join();
  EXPECT_FALSE(onMain);
  Frames(1);
  EXPECT_TRUE(onMain);
}

}  // namespace engine_test
