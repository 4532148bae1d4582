// Keeps the engine library non-empty while it is being built up.
namespace brisken_engine {
int engineInterfaceVersion() { return 1; }
}
