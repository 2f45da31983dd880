/*
 * Polls a platform by tick number and checks what the input state, the quit flag and the path
 * dialogs then show. Each test writes its events as text, one per line with the tick first, and
 * PlatformFor parses that text into the platform under test. Poll carries control: it takes the
 * tick and brings the input up to date, and AskPath and QuitRequested answer for the tick last
 * polled. So every check has to come after the Poll for its tick and before the next one.
 */
#include "engine/platform/headless_platform.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// A text that does not parse fails the calling test with the parser's message, but the platform is
// still built and returned, so later failures in that test may only follow from the first.
HeadlessPlatform PlatformFor(const std::string& text) {
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.Parse(text, error)) << error;
    return HeadlessPlatform(script);
}

TEST(HeadlessPlatform, OpensWithoutADisplayAndIsPacedUnlessFast) {
    HeadlessPlatform paced;
    std::string error;
    EXPECT_TRUE(paced.Open("Tarvane", 1280, 768, error));
    EXPECT_TRUE(paced.Paced());
    EXPECT_FALSE(HeadlessPlatform(InputScript{}, true).Paced());
}

TEST(HeadlessPlatform, AppliesEachEventInThePollBeforeItsTick) {
    HeadlessPlatform platform = PlatformFor(
        "2 key 41\n2 mouse 55 738\n2 down 1\n2 move 3 -4 120\n2 move 1 1 0\n4 up 1\n");
    InputState input;
    platform.Poll(1, input);
    EXPECT_FALSE(input.KeyPressed(41));
    EXPECT_FALSE(input.MouseDown(1));

    // Everything marked 2 is due now, the event marked 4 is not. The moves sum to 3 + 1 = 4, -4 +
    // 1 = -3 and 120 + 0 = 120.
    platform.Poll(2, input);
    EXPECT_TRUE(input.KeyPressed(41));
    EXPECT_EQ(input.mouseX, 55);
    EXPECT_EQ(input.mouseY, 738);
    EXPECT_TRUE(input.MouseDown(1));
    EXPECT_EQ(input.moveX, 4);  // two moves in one poll add up
    EXPECT_EQ(input.moveY, -3);
    EXPECT_EQ(input.moveWheel, 120);

    platform.Poll(3, input);  // presses and movements were for one poll only
    EXPECT_FALSE(input.KeyPressed(41));
    EXPECT_EQ(input.moveX, 0);
    EXPECT_EQ(input.moveWheel, 0);
    EXPECT_TRUE(input.MouseDown(1));  // held buttons and the pointer stay
    EXPECT_EQ(input.mouseX, 55);

    platform.Poll(4, input);
    EXPECT_FALSE(input.MouseDown(1));
}

TEST(HeadlessPlatform, QuitIsSeenInThePollBeforeItsTick) {
    HeadlessPlatform platform = PlatformFor("3 quit\n");
    InputState input;
    platform.Poll(2, input);
    EXPECT_FALSE(platform.QuitRequested());
    platform.Poll(3, input);
    EXPECT_TRUE(platform.QuitRequested());
}

TEST(HeadlessPlatform, DialogsTakeTheEarliestAnswerWhoseTickHasCome) {
    HeadlessPlatform platform =
        PlatformFor("2 dialog /tmp/first file.txt\n2 dialog cancel\n5 dialog /tmp/third.txt\n");
    InputState input;
    platform.Poll(1, input);
    DialogAnswer early = platform.AskPath(DialogKind::Save, "remembered.txt");
    EXPECT_FALSE(early.confirmed) << "no answer is due at tick 1: cancelled";
    EXPECT_TRUE(early.error.empty());

    // Tick 2 is skipped on purpose: its answers must still be waiting at tick 3, and be used up in
    // script order.
    platform.Poll(3, input);
    const DialogAnswer first = platform.AskPath(DialogKind::Open, "");
    EXPECT_TRUE(first.confirmed);
    EXPECT_EQ(first.path, "/tmp/first file.txt");
    EXPECT_FALSE(platform.AskPath(DialogKind::Open, "").confirmed);  // the scripted cancel
    EXPECT_FALSE(platform.AskPath(DialogKind::Open, "").confirmed);  // the third is not due yet

    platform.Poll(9, input);
    const DialogAnswer third = platform.AskPath(DialogKind::Open, "x");
    EXPECT_TRUE(third.confirmed);
    EXPECT_EQ(third.path, "/tmp/third.txt");

    // One dialog at tick 1, three at tick 3 and one at tick 9: the cancelled ones are recorded
    // too.
    ASSERT_EQ(platform.ShownDialogs().size(), 5u);
    EXPECT_EQ(platform.ShownDialogs()[0].tick, 1);
    EXPECT_EQ(platform.ShownDialogs()[0].kind, DialogKind::Save);
    EXPECT_EQ(platform.ShownDialogs()[0].currentName, "remembered.txt");
}

// The bounds are far apart, so that only a wait used at the wrong dialog can miss them.
TEST(HeadlessPlatform, AScriptedWaitHoldsTheNextDialogDueOpenThatLong) {
    HeadlessPlatform platform = PlatformFor("2 dialog-wait 30\n3 dialog-wait 60000\n2 dialog /tmp/a.txt\n");
    InputState input;
    const auto openFor = [&platform] {
        const auto start = std::chrono::steady_clock::now();
        platform.AskPath(DialogKind::Save, "");
        return std::chrono::steady_clock::now() - start;
    };
    platform.Poll(1, input);
    EXPECT_LT(openFor(), std::chrono::seconds(20)) << "no wait is due at tick 1";
    // The 60 second wait is due only at tick 3, so both dialogs here must stay clear of it.
    platform.Poll(2, input);
    EXPECT_GE(openFor(), std::chrono::milliseconds(30));
    EXPECT_LT(openFor(), std::chrono::seconds(20)) << "a wait is used once";
}

}  // namespace
