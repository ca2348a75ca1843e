// What an argument's converter would make of an object, told without running it: no error is
// raised and .NET is not asked. `process` decides with it which overload to convert and call.
#pragma once

namespace kalvero {

enum class Fit {
    refused,   // the converter would refuse the object
    accepted,  // the converter would accept it, and cannot fail on it
    unknown,   // only the converter can tell (.NET decides, or the object is unusual)
};

// Adds one argument's fit to the fit of those before it; false once refused, so that a fold over
// the arguments stops where the parser would.
constexpr bool add_fit(Fit &total, Fit argument) noexcept
{
    if (argument == Fit::refused)
        total = Fit::refused;
    else if (argument == Fit::unknown)
        total = Fit::unknown;
    return argument != Fit::refused;
}

}  // namespace kalvero
