#pragma once
// The objectNames of the splash screen and its controls, which skins and tests look for.

namespace quillo::splash_screen_names {

inline constexpr char kWindow[] = "TSplashScreen";
inline constexpr char kPicture[] = "Image1";
inline constexpr char kStatusLabel[] = "lbstatus";

} // namespace quillo::splash_screen_names
