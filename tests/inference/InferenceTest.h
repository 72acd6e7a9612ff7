/*
 * Gives tests of inference commands a scripted backend and a record of what is posted through the
 * shared controller. Both callbacks check, at the moment they run, that the writer lock is free.
 * CheckFailure runs a command and then reads its posts back from posted by position.
 */
#pragma once

#include "platform/document/CorvaneController.h"
#include "platform/document/notifications/InferenceNotifications.h"
#include "tests/support/RasterTest.h"
#include "tests/support/ScriptedBackend.h"

using Raster::Format;
using Service = Learning::RemoteInference;
using Testing::MakeBitmap;
using Testing::Pixel;

/// A test with a scripted backend. It checks that requests and posts are made without the writer lock.
class InferenceTest : public RasterTest
{
protected:
    static constexpr auto Source = ZarvoAICommandSource::Toolbar;

    InferenceTest()
    {
        // Members are built before this body runs, so backend and posted are ready although they
        // are declared last.
        backend->whileWorking = [this] { EXPECT_FALSE(controller->IsWriterLocked()); };
        CorvaneController::GetInstance().SetNotificationListener([this](auto const& notification) {
            EXPECT_FALSE(controller->IsWriterLocked());
            posted.push_back(notification);
        });
    }
    // The listener captures this and the shared controller outlives the test, so the listener has
    // to be taken off here.
    ~InferenceTest() override { CorvaneController::GetInstance().SetNotificationListener({}); }

    /// Throws unless that is the notification's class.
    template <class N>
    N const& Posted(std::size_t index) const
    {
        return dynamic_cast<N const&>(*posted.at(index));
    }
    AIOperationCompletedNotification const& Completion() const { return Posted<AIOperationCompletedNotification>(0); }

    /// Runs a command that must fail with the code, change nothing, and say so.
    void CheckFailure(Counted<DocumentCommand> const& command, int code, char const* text)
    {
        auto const before = Snapshot();
        // Posts of an earlier run would shift the positions 0 and 1 read below.
        posted.clear();
        EXPECT_EQ(Execute(command), Outcome::NotStacked);
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_EQ(NotificationNames(), Strings{});
        // ASSERT leaves the function on a mismatch, which keeps the casts below from throwing on a
        // missing or different post.
        ASSERT_EQ(GetNames(posted), (Strings{"AIOperationCompleted", "AIOperationFailed"}));
        auto const& failure = Posted<AIOperationFailedNotification>(1);
        EXPECT_EQ(Completion().result.code, code);
        EXPECT_EQ(failure.GetResult().code, code);
        EXPECT_NE(failure.GetResult().message, "");
        EXPECT_EQ(failure.GetMessage(), Kernel::LocalisedString(text, "Remote inference"));
        EXPECT_EQ(failure.GetSource(), Source);
    }

    Testing::ScriptedBackendSession backend;
    Kernel::NotificationList posted;
};
