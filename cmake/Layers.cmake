# The layers of the source tree, lowest first: what each folder's code may use besides itself.
# The build makes one library of each and links it only to these (src/CMakeLists.txt), the
# include check reads the engine table (check_include_directions.cmake), and the link check
# (tools/check-link-directions) holds each library's symbols to the same table.

# Engine code: the .cpp/.h files directly in src/<folder>/. desktop/ has window code only.
set(QUILLO_ENGINE_FOLDERS platform session conversation prefs contacts chat social promo app)
set(quillo_engine_uses_platform "")
set(quillo_engine_uses_session platform)
set(quillo_engine_uses_conversation session platform)
set(quillo_engine_uses_prefs session platform)
set(quillo_engine_uses_contacts session platform conversation)
set(quillo_engine_uses_chat session platform conversation contacts)
set(quillo_engine_uses_social session platform conversation prefs)
set(quillo_engine_uses_promo session platform conversation prefs social)
set(quillo_engine_uses_app session platform conversation prefs contacts chat social promo)

# Window code: src/<folder>/ui/. Every window folder may use the whole engine; these are the
# other window folders each may use, app/ui (the main window, which wires the rest) on top.
set(QUILLO_UI_FOLDERS platform conversation contacts prefs desktop social app)
set(quillo_ui_uses_platform "")
set(quillo_ui_uses_conversation platform)
set(quillo_ui_uses_contacts platform)
set(quillo_ui_uses_prefs platform)
set(quillo_ui_uses_desktop platform prefs)
set(quillo_ui_uses_social platform conversation contacts)
set(quillo_ui_uses_app platform conversation contacts prefs desktop social)
