/* Writes the self-coding background of one output of the test session as a
 * binary PPM: the device pixel (x, y) of output n is
 *   red = x & 255, green = y & 255, blue = (x >> 8 & 7) | (y >> 8 & 7) << 3 | n << 6,
 * so a pixel read anywhere tells its output and position (up to 2048 x 2048
 * pixels and four outputs).
 * Usage: background WIDTH HEIGHT OUTPUT FILE */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: background WIDTH HEIGHT OUTPUT FILE\n");
        return 2;
    }
    const int width = atoi(argv[1]);
    const int height = atoi(argv[2]);
    const int output = atoi(argv[3]);
    if (width < 1 || width > 2048 || height < 1 || height > 2048 || output < 0 || output > 3) {
        fprintf(stderr, "background: size or output out of range\n");
        return 2;
    }
    FILE *file = fopen(argv[4], "wb");
    if (!file) {
        perror(argv[4]);
        return 1;
    }
    fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char pixel[3] = { (unsigned char)(x & 255), (unsigned char)(y & 255),
                (unsigned char)((x >> 8 & 7) | (y >> 8 & 7) << 3 | output << 6) };
            fwrite(pixel, 1, 3, file);
        }
    }
    if (fclose(file) != 0) {
        perror(argv[4]);
        return 1;
    }
    return 0;
}
