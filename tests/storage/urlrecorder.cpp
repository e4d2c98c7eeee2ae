// A stand-in for the user's web browser in the tests: registered as the handler of http
// addresses, it appends the address it was given to the file that KX_URL_LOG names.
#include <windows.h>

#include <cstdio>

int main(int argc, char **argv) {
    char log[MAX_PATH] = "";
    if (argc < 2 || !GetEnvironmentVariableA("KX_URL_LOG", log, MAX_PATH)) return 1;
    FILE *f = std::fopen(log, "ab");
    if (!f) return 1;
    std::fprintf(f, "%s\n", argv[1]);
    std::fclose(f);
    return 0;
}
