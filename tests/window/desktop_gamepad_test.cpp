// Gamepads: a held turn repeats as a held key does, the stick turns only
// past half way, and a (virtual) controller plugged in, pressed and pulled
// out arrives as the presses the window maps to the game's keys.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/desktop/gamepad.h"

namespace qv {
namespace {

// The pad_turn functions take the time in milliseconds as an argument, so the test steps through a
// hold with made-up times and never waits. pad_turn_set returns true only when a new press is due,
// while pad_turn_repeat_due both answers and moves the next repeat on, so the order of these calls
// matters.
TEST(DesktopGamepad, AHeldTurnRepeatsAfterADelay) {
    PadTurn t;
    EXPECT_TRUE(pad_turn_set(t, -1, 1000)); // a new press
    EXPECT_FALSE(pad_turn_repeat_due(t, 1000));
    EXPECT_FALSE(pad_turn_repeat_due(t, 1000 + PAD_REPEAT_DELAY_MS - 1));
    EXPECT_TRUE(pad_turn_repeat_due(t, 1000 + PAD_REPEAT_DELAY_MS));
    EXPECT_FALSE(pad_turn_repeat_due(t, 1000 + PAD_REPEAT_DELAY_MS + PAD_REPEAT_MS - 1));
    EXPECT_TRUE(pad_turn_repeat_due(t, 1000 + PAD_REPEAT_DELAY_MS + PAD_REPEAT_MS));
    // After a long wait one repeat, not a burst to catch up.
    EXPECT_TRUE(pad_turn_repeat_due(t, 5000));
    // The repeat given at 5000 sets the next one from that moment. Were it set from the previous
    // due time, the intervals missed since the last repeat would still be owed and this call would
    // return true.
    EXPECT_FALSE(pad_turn_repeat_due(t, 5001));
    EXPECT_FALSE(pad_turn_set(t, -1, 5002)); // still held: no new press
    EXPECT_TRUE(pad_turn_set(t, 1, 5003));   // the other way: a new press, a new delay
    // The delay is counted from the change at 5003, not from the first press at 1000.
    EXPECT_FALSE(pad_turn_repeat_due(t, 5003 + PAD_REPEAT_DELAY_MS - 1));
    EXPECT_FALSE(pad_turn_set(t, 0, 5004)); // let go
    // With direction 0 nothing is held, so no time, however late, makes a repeat due.
    EXPECT_FALSE(pad_turn_repeat_due(t, 99999));
}

TEST(DesktopGamepad, TheStickTurnsPastHalfWayAndStopsInsideAQuarter) {
    struct Case {
        int was, value, dir;
    };
    // The result depends on the direction before as well as on the value. A turn starts at a
    // magnitude of 16384 and ends below 8192; in between the old direction stays, so 12000 keeps 1
    // as 1 and also keeps -1 as -1. Only a value past half way on the other side flips it at once,
    // as -16384 does from 1.
    const Case cases[] = {
        {0, 0, 0},       {0, 16383, 0},   {0, 16384, 1},  {0, 32767, 1},   {0, -16384, -1},
        {0, -32768, -1}, {1, 12000, 1},   {1, 8192, 1},   {1, 8191, 0},    {-1, -9000, -1},
        {-1, -8191, 0},  {1, -16384, -1}, {0, -16383, 0}, {-1, 12000, -1}, // hysteresis
    };
    for (const Case& c : cases)
        EXPECT_EQ(stick_direction(c.was, c.value), c.dir) << c.was << " " << c.value;
}

// A virtual controller on SDL's own joystick layer (no device needed).
class VirtualPad : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // Started before the pad is attached, so the pad has to arrive through a plug-in event,
        // the path this fixture relies on.
        start_gamepads(pads);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        // This call also drains the queue: handling the plug-in event is what fills pads.open, and
        // it must not count as a press.
        ASSERT_EQ(presses(), std::vector<PadPress>{});
        ASSERT_EQ(pads.open.size(), 1u) << "the plug-in event opened no controller";
        // The joystick belongs to the controller held in pads.open, so it must not be used once
        // that controller is closed.
        joystick = SDL_GameControllerGetJoystick(pads.open[0].get());
    }
    // The controllers are closed while SDL is still running, since their handles mean nothing
    // after SDL_Quit.
    void TearDown() override {
        close_gamepads(pads);
        SDL_Quit();
    }
    // The presses of the events waiting.
    std::vector<PadPress> presses() {
        // Virtual buttons and axes only store a state; this update turns the differences into
        // events, so all changes made since the last call arrive together.
        SDL_GameControllerUpdate();
        std::vector<PadPress> out;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Every event goes through here, not just buttons, because plug-in, removal and
            // release events change pads even when they give no press.
            const PadPress p = gamepad_event(pads, e, now_ms, bindings);
            if (p != PadPress::none) out.push_back(p);
        }
        return out;
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
    }

    Gamepads pads;
    Bindings bindings = default_bindings();
    int device = -1;
    SDL_Joystick* joystick = nullptr;
    uint64_t now_ms = 100;
};

TEST_F(VirtualPad, ButtonsAndTheStickMapToTheGamesPresses) {
    using P = PadPress;
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(presses(), std::vector<P>{P::fire});
    // The release is not checked by itself: it arrives with the Start press below, and the exact
    // comparison fails if it gives a press too.
    button(SDL_CONTROLLER_BUTTON_A, false);
    button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(presses(), std::vector<P>{P::start});
    button(SDL_CONTROLLER_BUTTON_START, false);
    button(SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_EQ(presses(), std::vector<P>{P::back});
    button(SDL_CONTROLLER_BUTTON_BACK, false);
    button(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_EQ(presses(), std::vector<P>{P::restart});
    button(SDL_CONTROLLER_BUTTON_Y, false);
    button(SDL_CONTROLLER_BUTTON_B, true); // not ours
    EXPECT_EQ(presses(), std::vector<P>{});

    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(presses(), std::vector<P>{P::left});
    EXPECT_EQ(pads.turn.dir, -1); // held: repeats from here
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_EQ(presses(), std::vector<P>{});
    EXPECT_EQ(pads.turn.dir, 0);

    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    EXPECT_EQ(presses(), std::vector<P>{P::right});
    // 12000 lies between the two thresholds, so the turn to the right is kept without a second
    // press.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 12000); // still right
    EXPECT_EQ(presses(), std::vector<P>{});
    EXPECT_EQ(pads.turn.dir, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -30000); // not ours
    EXPECT_EQ(presses(), std::vector<P>{});
}

TEST_F(VirtualPad, MovedButtonsPlayAndTheButtonsTheyLeftDoNothing) {
    using P = PadPress;
    for (const auto& [control, button_name] :
         {std::pair{"fire", "x"}, {"left", "leftshoulder"}, {"mute", "a"}, {"pause", ""}})
        ASSERT_EQ(bind_button(bindings, control, button_name), "");
    button(SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_EQ(presses(), std::vector<P>{P::fire});
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(presses(), std::vector<P>{P::mute});
    // X and A are still down here, but a held button sends no new event. Start and d-pad left gave
    // presses under the default bindings and must now give none.
    button(SDL_CONTROLLER_BUTTON_START, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(presses(), std::vector<P>{});
    button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    EXPECT_EQ(presses(), std::vector<P>{P::left});
    EXPECT_EQ(pads.turn.dir, -1); // held: repeats as the d-pad did
    button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    EXPECT_EQ(presses(), std::vector<P>{});
    EXPECT_EQ(pads.turn.dir, 0);
}

TEST_F(VirtualPad, PullingThePadOutStopsItsTurn) {
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_EQ(presses(), std::vector<PadPress>{PadPress::right});
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    // Called for its effect: it handles the removal event, which must drop the controller and
    // clear the held turn, or the turn would go on repeating with no pad.
    presses();
    EXPECT_TRUE(pads.open.empty());
    EXPECT_EQ(pads.turn.dir, 0);
}

} // namespace
} // namespace qv
