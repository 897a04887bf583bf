#pragma once
// The product version text. It is part of the registry parameter key and of the add-on names.

inline constexpr const char16_t* kVersionText = u"38.0";
