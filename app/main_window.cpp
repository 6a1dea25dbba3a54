#include <cstdio>

int main() {
    std::puts("Crownhex");
    return 0;
}
