#pragma once
// The status of every reply. The game shows the localized text whose id is the code, so each
// failure a player can meet has its own code and text row; 0 is success.

namespace server
{
enum ResultCode : int
{
    kSuccess = 0,
    kVersionRefused = 6,
    kNoPartner = 19,
    kWrongPassword = 20,
    kNameTaken = 21,
    kBalanceTooLow = 22,
    kRoomFull = 23,
    kWrongRoomPassword = 24,
    kTooManyAttempts = 25,
    kUnknownAccount = 26,
    kBadName = 27,
    kNotAllowed = 28,
    kNotFound = 29,
    kAlreadyDone = 30,
    kWeakPassword = 31,
    kNotInRoom = 32,
    kMalformedRequest = 40,
    kSessionInvalid = 46,
    kServerFailure = 50,
};
}
