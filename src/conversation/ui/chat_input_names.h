#pragma once
// The objectName of a chat tab's input, which language files, skins and tests look for.

namespace quillo::chat_input_names {

inline constexpr char kInput[] = "RichEdit1";

} // namespace quillo::chat_input_names
