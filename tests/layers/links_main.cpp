// Linked with every object of one library and only the libraries below it:
// a call upward, even through a bare extern declaration, leaves a symbol
// unresolved and the build fails.
int main() { return 0; }
