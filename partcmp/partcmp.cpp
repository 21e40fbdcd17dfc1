// Placeholder until the partition comparison lands.
namespace partcmp {
int placeholder() { return 0; }
}
