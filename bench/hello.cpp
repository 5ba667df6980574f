// The start-up floor: a program that prints one line with stdio.
#include <cstdio>

int main() {
    puts("hello");
    return 0;
}
