#pragma once
// The objectNames of the about box and its controls, which language files, skins and tests look
// for.

namespace quillo::about_box_names {

inline constexpr char kWindow[] = "TAboutBox";
inline constexpr char kPanel[] = "Panel1";
inline constexpr char kProgramLogo[] = "ProgramIcon";
inline constexpr char kProductNameLabel[] = "ProductName";
inline constexpr char kMakerLabel[] = "Label3";
inline constexpr char kVersionLabel[] = "Version";
inline constexpr char kOkButton[] = "AboutOKButton";

} // namespace quillo::about_box_names
