// Thumbnails of Zentaly documents for file managers (freedesktop thumbnailer).
#include "ZTThumbnail.h"

int main(int argc, char **argv)
{
    return companions::runThumbnailer(argc, argv);
}
