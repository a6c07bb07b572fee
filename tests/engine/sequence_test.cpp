// Timed sequences and delayed invocations: when they run, wait, and stop.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace engine_test {

// The notes on either side of the wait let the journal show how far a sequence got. WAIT is in
// game seconds.
engine::Co Steps(Probe* p, float wait) {
  p->Note("step 1");
  co_await engine::WaitForSeconds(wait);
  p->Note("step 2");
}

// Counterpart of Steps that waits on the real clock, so a changed time scale must not delay its
// note.
engine::Co RealSteps(Probe* p, float wait) {
  co_await engine::WaitForSecondsRealtime(wait);
  p->Note("real done");
}

TEST_F(EngineTest, SequenceRunsToItsFirstWaitInsideTheCall) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Probe* p = ProbeAt("/Root");
  p->StartCoroutine(Steps(p, 1));
  EXPECT_TRUE(Logged("root:step 1"));
  EXPECT_FALSE(Logged("root:step 2"));
  // 49 frames make 0.98 s, one frame short of the wait. The next frame completes it.
  Frames(49);
  EXPECT_FALSE(Logged("root:step 2"));
  Frames(1);
  EXPECT_TRUE(Logged("root:step 2")) << "one second is fifty frames of 0.02 s";
}

TEST_F(EngineTest, SequenceStopsWithItsObjectNotWithItsComponent) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Probe* root = ProbeAt("/Root");
  Probe* child = ProbeAt("/Root/Child");
  root->StartCoroutine(Steps(root, 0.1f));
  child->StartCoroutine(Steps(child, 0.1f));
  root->SetEnabled(false);
  engine_->FindPath("/Root/Child")->SetActive(false);
  // Showing the object again before any frame runs proves that its sequence was ended, not just
  // paused while hidden. The ten frames that follow give 0.2 s, twice the wait.
  engine_->FindPath("/Root/Child")->SetActive(true);
  Frames(10);
  EXPECT_TRUE(Logged("root:step 2")) << "disabling the component leaves its sequences running";
  EXPECT_FALSE(Logged("child:step 2")) << "hiding the object stops them for good";
}

TEST_F(EngineTest, StopOneOrAllSequences) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Probe* p = ProbeAt("/Root");
  engine::SequenceRef first = p->StartCoroutine(Steps(p, 0.1f));
  p->StopCoroutine(first);
  EXPECT_FALSE(first.running());
  p->label = "second";
  p->StartCoroutine(Steps(p, 0.1f));
  p->label = "third";
  p->StartCoroutine(Steps(p, 0.1f));
  p->StopAllCoroutines();
  Frames(10);
  // Only the end of each line is compared, so a surviving sequence is caught under whichever label
  // it wrote.
  EXPECT_EQ(std::count_if(Journal().begin(), Journal().end(), [](auto& s) { return s.ends_with("step 2"); }), 0);
  EXPECT_EQ(engine_->runningSequences(), 0u);
}

// Awaiting Steps runs it as a part of this sequence, with no StartCoroutine of its own.
engine::Co Outer(Probe* p) {
  p->Note("outer start");
  co_await Steps(p, 0.5f);
  p->Note("outer end");
  co_await engine::NextFrame();
  p->Note("outer next frame");
}

TEST_F(EngineTest, SequenceWaitsForAnotherAndForTheNextFrame) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Probe* p = ProbeAt("/Root");
  p->StartCoroutine(Outer(p));
  // The inner sequence also ran up to its first wait within the StartCoroutine call. Its 0.5 s
  // then takes 25 frames.
  EXPECT_EQ(Journal().back(), "root:step 1");
  Frames(25);
  EXPECT_EQ(Journal().back(), "root:outer end") << "the waiter goes on in the frame the other ends";
  Frames(1);
  EXPECT_EQ(Journal().back(), "root:outer next frame");
}

TEST_F(EngineTest, EndFreezeHaltsGameTimeButNotRealTime) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Probe* p = ProbeAt("/Root");
  // At this scale 100 s of real time give 0.01 s of game time, less than one 0.02 s frame and far
  // short of the 1 s and 0.5 s waits.
  engine_->time.SetTimeScale(0.0001f);
  p->StartCoroutine(Steps(p, 1));
  p->StartCoroutine(RealSteps(p, 3));
  p->Invoke("Later", 0.5f);
  int steps = 0;
  struct Counter : engine::FrameHook {
    int* n;
    void PhysicsStep(float) override { ++*n; }
  } counter;
  counter.n = &steps;
  engine_->AddHook(&counter);
  Frames(5000);  // 100 s of real time
  // The hook is a local passed by address, so it is taken off before it goes out of scope.
  engine_->RemoveHook(&counter);
  EXPECT_FALSE(Logged("root:step 2"));
  EXPECT_FALSE(Logged("root:later"));
  EXPECT_TRUE(Logged("root:real done"));
  EXPECT_EQ(steps, 0) << "no physics step in 0.01 s of game time";
}

TEST_F(EngineTest, DelayedInvocationRunsTheOperationLater) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Probe* p = ProbeAt("/Root");
  p->Invoke("Later", 0.1f);
  Frames(4);
  EXPECT_FALSE(Logged("root:later"));
  Frames(1);
  EXPECT_TRUE(Logged("root:later"));
}

}  // namespace engine_test
