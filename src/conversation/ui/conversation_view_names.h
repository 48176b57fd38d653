#pragma once
// The objectName a conversation view has unless its window names it otherwise, which skins and
// tests look for.

namespace quillo::conversation_view_names {

inline constexpr char kView[] = "ConversationView";

} // namespace quillo::conversation_view_names
