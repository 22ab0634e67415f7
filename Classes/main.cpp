// orvun-player: runs a bundle folder's content headless (or in a window with --window).

#include "Classes/OrvunPlayer.h"

int main(int argc, char** argv)
{
    return OrvunPlayer::Main(argc, argv);
}
