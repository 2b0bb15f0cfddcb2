#include <cstdio>

int main() {
    std::puts("quorin: the window is not there yet.");
    return 0;
}
