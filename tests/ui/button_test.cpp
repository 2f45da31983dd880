/*
 * Checks that a button reports a click on the first poll that sees the mouse up after one that saw
 * it down inside, and that it draws a white frame, a face coloured by its state and a centred
 * label. Input travels through the shared GameX.Input() state: a test writes the pointer and mouse
 * there, and Clicked reads them when polled. The click cases are step tables run in order on one
 * button, because arming carries over from poll to poll. Drawing is read back from a DrawCapture
 * made before Draw is called.
 */
#include "ui/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gamex.h"
#include "support/draw_capture.h"

namespace {

// What happens in one tick: the pointer and the left mouse button as the engine read them, or
// the program disabling or enabling the button between polls.
struct Step {
    enum Action { Poll, Disable, Enable } action;
    int x = 0;
    int y = 0;
    bool down = false;
    bool click = false;  // what Clicked must report for a Poll
};

Step PollAt(int x, int y, bool down, bool click = false) { return {Step::Poll, x, y, down, click}; }
// The fields left out keep their defaults, and Run returns before reading them for these two
// actions.
const Step kDisable{Step::Disable};
const Step kEnable{Step::Enable};

// "Start Log" spans x 10..100 and y 718..758; (50, 740) lies inside, (200, 740) outside.
constexpr int kInX = 50, kInY = 740, kOutX = 200;

struct ClickCase {
    const char* name;
    std::vector<Step> steps;
};

// Arming needs a poll that finds the mouse down inside; after that the release counts wherever the
// pointer is, so dragging out still clicks. The edges themselves lie outside: x 10 and 100 do not
// arm, 11 and 99 do. An armed button that is disabled stays armed but reports nothing, and the
// first poll after enabling, with the mouse up, gives the click.
const ClickCase kClickCases[] = {
    {"press and release inside",
     {PollAt(kInX, kInY, true), PollAt(kInX, kInY, true), PollAt(kInX, kInY, false, true), PollAt(kInX, kInY, false)}},
    {"drag out before the release", {PollAt(kInX, kInY, true), PollAt(kOutX, kInY, true), PollAt(kOutX, kInY, false, true)}},
    {"press outside, drag in", {PollAt(kOutX, kInY, true), PollAt(kInX, kInY, true), PollAt(kInX, kInY, false, true)}},
    {"press outside, release inside", {PollAt(kOutX, kInY, true), PollAt(kInX, kInY, false)}},
    {"press and release within one tick", {PollAt(kInX, kInY, false), PollAt(kInX, kInY, false)}},
    {"on the left edge", {PollAt(10, kInY, true), PollAt(10, kInY, false)}},
    {"on the right edge", {PollAt(100, kInY, true), PollAt(100, kInY, false)}},
    {"on the top edge", {PollAt(kInX, 718, true), PollAt(kInX, 718, false)}},
    {"on the bottom edge", {PollAt(kInX, 758, true), PollAt(kInX, 758, false)}},
    {"just inside the top left corner", {PollAt(11, 719, true), PollAt(11, 719, false, true)}},
    {"just inside the bottom right corner", {PollAt(99, 757, true), PollAt(99, 757, false, true)}},
    {"disabled", {kDisable, PollAt(kInX, kInY, true), PollAt(kInX, kInY, false), kEnable, PollAt(kInX, kInY, false)}},
    {"armed, disabled, enabled",
     {PollAt(kInX, kInY, true), kDisable, PollAt(kInX, kInY, false), PollAt(kInX, kInY, false), kEnable,
      PollAt(kInX, kInY, false, true), PollAt(kInX, kInY, false)}},
};

class ButtonTest : public ::testing::Test {
protected:
    // The input state outlives a single test, so a mouse button left down by one would arm the
    // button of the next.
    void SetUp() override { GameX.Input() = InputState{}; }
    void TearDown() override { GameX.Input() = InputState{}; }

    static void Run(Button& button, const Step& step, const char* name, std::size_t index) {
        switch (step.action) {
            case Step::Disable: button.Disable(); return;
            case Step::Enable: button.Enable(); return;
            case Step::Poll: break;
        }
        GameX.Input().mouseX = step.x;
        GameX.Input().mouseY = step.y;
        GameX.Input().buttonDown[0] = step.down;
        // Clicked changes the button's state, so it is called exactly once per polled step, after
        // the input is in place. The index counts from 0 and includes the Disable and Enable
        // steps.
        EXPECT_EQ(button.Clicked(), step.click) << name << ", step " << index;
    }
};

TEST_F(ButtonTest, ReportsEachCompletedClickOnce) {
    for (const ClickCase& c : kClickCases) {
        // A new button per case keeps arming from leaking into the next one.
        Button button("Start Log", 10, 718, 100, 758);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            Run(button, c.steps[i], c.name, i);
        }
    }
}

TEST_F(ButtonTest, OnlyTheLeftMouseButtonArms) {
    Button button("Start Log", 10, 718, 100, 758);
    GameX.Input().mouseX = kInX;
    GameX.Input().mouseY = kInY;
    GameX.Input().buttonDown[1] = true;
    EXPECT_FALSE(button.Clicked());
    GameX.Input().buttonDown[1] = false;
    // Had button 1 armed it, the click would show up here, on the release, and not on the poll
    // before.
    EXPECT_FALSE(button.Clicked());
}

struct FaceCase {
    const char* name;
    bool armed;
    bool disabled;
    Color face;
};

TEST_F(ButtonTest, DrawsFrameFaceAndCentredLabel) {
    // Disabled wins over armed: the last two rows expect the same grey face.
    const FaceCase cases[] = {
        {"normal", false, false, {40, 155, 242}},
        {"armed", true, false, {185, 223, 251}},
        {"disabled", false, true, {152, 152, 166}},
        {"armed and disabled", true, true, {152, 152, 166}},
    };
    for (const FaceCase& c : cases) {
        Button button("Start Log", 10, 718, 100, 758);
        button.armed = c.armed;
        button.disabled = c.disabled;
        DrawCapture capture;
        button.Draw();
        const std::vector<DrawCall>& calls = capture.Calls();
        // Stops the test here, since reading calls[0] to calls[2] from a shorter list would run
        // past its end.
        ASSERT_EQ(calls.size(), 3u) << c.name;
        EXPECT_EQ(calls[0].kind, DrawCall::Kind::FillRect);
        EXPECT_EQ(calls[0].color, (Color{255, 255, 255}));
        EXPECT_EQ((std::vector<int>{calls[0].x1, calls[0].y1, calls[0].x2, calls[0].y2}),
                  (std::vector<int>{10, 718, 100, 758}));
        EXPECT_EQ(calls[1].kind, DrawCall::Kind::FillRect);
        EXPECT_EQ(calls[1].color, c.face) << c.name;
        // One pixel in from the frame on each side, which leaves a white border one pixel wide.
        EXPECT_EQ((std::vector<int>{calls[1].x1, calls[1].y1, calls[1].x2, calls[1].y2}),
                  (std::vector<int>{11, 719, 99, 757}));
        EXPECT_EQ(calls[2].kind, DrawCall::Kind::Text);
        EXPECT_EQ(calls[2].text, "Start Log");
        EXPECT_EQ(calls[2].color, (Color{255, 255, 255}));
        EXPECT_EQ(calls[2].x1, 24);
        EXPECT_EQ(calls[2].y1, 731);
    }
}

TEST_F(ButtonTest, HoldingTheMouseDownInsideShowsTheArmedFace) {
    Button button("Start Log", 10, 718, 100, 758);
    GameX.Input().mouseX = kInX;
    GameX.Input().mouseY = kInY;
    GameX.Input().buttonDown[0] = true;
    // Called for its effect only: this poll arms the button, and Draw reads that state.
    button.Clicked();
    DrawCapture capture;
    button.Draw();
    // Rectangle 0 is the frame, so the face is number 1.
    EXPECT_EQ(capture.Of(DrawCall::Kind::FillRect).at(1).color, (Color{185, 223, 251}));
}

TEST_F(ButtonTest, LabelsOfTheProgramsButtonsAreCentred) {
    struct LabelCase {
        const char* label;
        int left, right, x;
    };
    // The positions fit 7 pixels a character, with half the label's width rounded down: "Save Log"
    // has its middle at 155 and 8 * 7 / 2 = 28, giving 127; "Start Log" gives 55 - 31 = 24.
    const LabelCase cases[] = {
        {"Start Log", 10, 100, 24}, {"Save Log", 110, 200, 127}, {"Run Log", 210, 300, 231}, {"Reset", 310, 400, 338},
    };
    for (const LabelCase& c : cases) {
        const Button button(c.label, c.left, 718, c.right, 758);
        DrawCapture capture;
        button.Draw();
        const std::vector<DrawCall> texts = capture.Of(DrawCall::Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].x1, c.x) << c.label;
        EXPECT_EQ(texts[0].y1, 731) << c.label;
    }
}

TEST_F(ButtonTest, ALongLabelIsCutTo25Characters) {
    const Button button("a label of more than twenty-five characters", 0, 0, 300, 40);
    EXPECT_STREQ(button.label, "a label of more than twen");
    // The length is taken after the cut, so it agrees with the stored text.
    EXPECT_EQ(button.labelLength, 25);
}

}  // namespace
