/*
 * Numbers the buttons from 0 without gaps, so btn_Count can size an array indexed by button, with
 * btn_Invalid outside its range.
 */
#pragma once

namespace Vireo
{
// Gamepad buttons (the order of SDL's game-controller buttons).
enum Button : int
{
    btn_Invalid = -1,
    btn_A = 0,
    btn_B = 1,
    btn_X = 2,
    btn_Y = 3,
    btn_Back = 4,
    btn_Home = 5,
    btn_Start = 6,
    btn_LeftStick = 7,
    btn_RightStick = 8,
    btn_LeftShoulder = 9,
    btn_RightShoulder = 10,
    btn_DPadUp = 11,
    btn_DPadDown = 12,
    btn_DPadLeft = 13,
    btn_DPadRight = 14,
    btn_Count = 15,
};
}
