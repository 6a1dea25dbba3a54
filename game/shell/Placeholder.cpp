// Keeps the game library non-empty until the first module lands.
namespace ch {
int gameLibraryAnchor() { return 0; }
}  // namespace ch
