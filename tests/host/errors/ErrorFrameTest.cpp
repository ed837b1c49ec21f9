/*
 * Checks how an error raised inside a Guarded block ends the block, stays pending and is later
 * reported or passed on. RaiseError leaves the body at once, Guarded returns true, and the code
 * and its detail text wait until ReportError or ClearPendingError removes them. Guarded blocks
 * nest as a chain of frames. The fixture replaces the reporter and the message source, both shared
 * state, so that reports land in a vector.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "velcore/Diagnostics.h"
#include "velcore/ErrorFrame.h"

namespace vel {
namespace {

class ErrorFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearPendingError();
        // The lambda holds a pointer to this fixture, so it must not stay installed once the
        // fixture is gone; TearDown takes it out.
        SetErrorReporter([this](int16_t code, const std::string& message) {
            reported.push_back({code, message});
        });
        // Only kErrDamaged has a text, and its %s is filled with the detail given to RaiseError.
        // Any other code gets an empty string.
        SetErrorTextSource([](int16_t code) {
            return code == kErrDamaged ? std::string("The file \"%s\" is damaged.") : std::string();
        });
    }
    void TearDown() override {
        SetErrorReporter(nullptr);
        SetErrorTextSource(nullptr);
        ClearPendingError();
    }

    struct Reported {
        int16_t code;
        std::string message;
    };
    std::vector<Reported> reported;
};

TEST_F(ErrorFrameTest, GuardedBlockCatchesARaisedErrorAndLeavesItPending) {
    bool afterRaise = false;
    // Guarded returns true when the body failed, not when it succeeded.
    const bool failed = Guarded(nullptr, [&] {
        RaiseError(kErrDamaged, nullptr, "/tmp/a.CL");
        afterRaise = true;
    });
    EXPECT_TRUE(failed);
    EXPECT_FALSE(afterRaise);
    EXPECT_EQ(PendingError(), kErrDamaged);
    EXPECT_EQ(PendingErrorInfo(), "/tmp/a.CL");
    EXPECT_EQ(CurrentErrorFrame(), nullptr) << "the frame is popped on the error path too";
}

TEST_F(ErrorFrameTest, BodyWithoutErrorReportsNothingPending) {
    int ran = 0;
    EXPECT_FALSE(Guarded(nullptr, [&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(PendingError(), kNoError);
}

TEST_F(ErrorFrameTest, FramesNestAndAnErrorPassedOnReachesTheOuterBlock) {
    ErrorFrame* innerPrevious = nullptr;
    ErrorFrame* outerFrame = nullptr;
    bool innerFailed = false;
    const bool outerFailed = Guarded(nullptr, [&] {
        outerFrame = CurrentErrorFrame();
        innerFailed = Guarded(nullptr, [&] {
            // Inside the inner block the current frame is the inner one, so its predecessor must
            // be the frame of the outer block.
            innerPrevious = CurrentErrorFrame()->Previous();
            RaiseError(kErrInUse, nullptr, "inner");
        });
        // The inner frame is gone once its Guarded call returns, although its error is still
        // pending.
        EXPECT_EQ(CurrentErrorFrame(), outerFrame);
        // The inner operation cleans up and passes the error outward.
        RaisePendingError();
    });
    EXPECT_TRUE(innerFailed);
    EXPECT_TRUE(outerFailed);
    // Both frames have ended by now, so only their addresses are compared.
    EXPECT_EQ(innerPrevious, outerFrame);
    EXPECT_EQ(PendingError(), kErrInUse);
    EXPECT_EQ(PendingErrorInfo(), "inner");
}

TEST_F(ErrorFrameTest, ReportingShowsTheMessageAndClearsThePendingError) {
    ASSERT_TRUE(Guarded(nullptr, [] { RaiseError(kErrDamaged, nullptr, "MyCal.CL"); }));
    ReportError();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].code, kErrDamaged);
    EXPECT_EQ(reported[0].message, "The file \"MyCal.CL\" is damaged.");
    EXPECT_EQ(PendingError(), kNoError);
    // Reporting drops the detail text as well as the code, so it cannot turn up in a later
    // message.
    EXPECT_EQ(PendingErrorInfo(), "");
}

TEST_F(ErrorFrameTest, ACodeWithoutMessageStillNamesTheCode) {
    // The message source returns an empty string for 9999, which brings in the general sentence
    // with the number.
    EXPECT_EQ(ErrorMessage(9999, ""), "The operation failed (error 9999).");
}

TEST_F(ErrorFrameTest, ACancelledOperationIsNotReportedToTheUser) {
    ASSERT_TRUE(Guarded(nullptr, [] { RaiseError(kErrCancelled); }));
    // The cancelled error is cleared like any other, but the reporter is not called.
    ReportError();
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(PendingError(), kNoError);
}

TEST_F(ErrorFrameTest, ForeignExceptionsBecomeHostErrors) {
    EXPECT_TRUE(Guarded(nullptr, [] { throw std::bad_alloc(); }));
    EXPECT_EQ(PendingError(), kErrOutOfMemory);
    // Without this, the second check could meet the error left by the first.
    ClearPendingError();
    // An exception of the standard library other than bad_alloc becomes kErrInternal, with its
    // what() text as the detail.
    EXPECT_TRUE(Guarded(nullptr, [] { throw std::runtime_error("disk on fire"); }));
    EXPECT_EQ(PendingError(), kErrInternal);
    EXPECT_EQ(PendingErrorInfo(), "disk on fire");
}

TEST_F(ErrorFrameTest, DiagnosticsAreCollectedForTests) {
    // Empties the collected text first, so output from earlier code does not mix with the line
    // below.
    TakeDiagnostics();
    DebugPrintf("Unknown exception kind! = %ld, %ld", 0L, 0L);
    EXPECT_EQ(TakeDiagnostics(), "Unknown exception kind! = 0, 0\n");
    EXPECT_EQ(TakeDiagnostics(), "");
}

}  // namespace
}  // namespace vel
