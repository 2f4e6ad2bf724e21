namespace velto::platform {
void ResetFonts() {}
}  // namespace velto::platform
