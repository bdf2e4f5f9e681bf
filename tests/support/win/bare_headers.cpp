// The header check's control: linked with none of the headers the tree's
// programs carry (no manifest, an old subsystem version, neither
// terminal-server nor large-address aware).
int main() { return 0; }
