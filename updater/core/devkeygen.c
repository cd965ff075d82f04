/* Makes the development key pair of a build: <folder>/update.pub (hex) and
   <folder>/update.sec (hex, readable by the owner alone). Run once at configure time. */
#include <fcntl.h>
#include <sodium.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int WriteHex(const char* path, const unsigned char* data, size_t size, int mode) {
    char hex[2 * 64 + 2];
    sodium_bin2hex(hex, sizeof hex - 1, data, size);
    strcat(hex, "\n");
    unlink(path);
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (fd < 0) return 0;
    int ok = fchmod(fd, mode) == 0 && write(fd, hex, strlen(hex)) == (ssize_t)strlen(hex);
    return close(fd) == 0 && ok;
}

int main(int argc, char** argv) {
    if (argc < 2 || sodium_init() < 0) return 2;
    mkdir(argv[1], 0755);
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    char path[4096];
    snprintf(path, sizeof path, "%s/update.sec", argv[1]);
    if (!WriteHex(path, sk, sizeof sk, 0600)) return 1;
    snprintf(path, sizeof path, "%s/update.pub", argv[1]);
    if (!WriteHex(path, pk, sizeof pk, 0644)) return 1;
    sodium_memzero(sk, sizeof sk);
    return 0;
}
