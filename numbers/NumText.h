// Number and truth-value conversions to text: the report of the deciphering
// core and the labels of the plot layer both write numbers with them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/RunError.h"  // TInt128

// The decimal digits of A, a minus sign in front when negative, right-aligned
// in a field of Width characters. A longer text is never cut; Width 0 gives the
// bare number.
std::string Long2Str(std::int32_t A, std::uint8_t Width);
// The same for a 128-bit value (the arithmetic of probebatch --wide): up to
// 39 digits and the sign.
std::string Long2Str(TInt128 A, std::uint8_t Width);

// A in fixed-point notation with Decimals digits after the point (no point when
// Decimals is 0), rounded to nearest, right-aligned in Width characters and not
// cut by the field. Texts are strings of at most 255 characters: a value whose
// text would be longer (only possible for huge magnitudes) keeps its first 255.
std::string Real2Str(double A, std::uint8_t Width, std::uint8_t Decimals);

// "True" or "False".
std::string Boolean2Str(bool A);
