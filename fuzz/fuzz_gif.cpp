// GIF animations: walking and cutting the blocks, then loading into the
// animated picture control and playing every frame once.
#include "fuzz/fuzzsupport.h"
#include "ui/animatedpicture.h"
#include "ui/gifdecoder.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzBytes(data, size);
    CGifWalker walker(bytes);
    walker.CountFrames();
    for (size_t offset = 0; offset < std::min<size_t>(size, 64); ++offset)
        walker.BlockLength(offset);
    walker.CutFrames();

    CAnimatedPicture picture;
    picture.SetTickScheduler([](int) {}); // no timer: the frames are stepped here
    if (!picture.Load(bytes)) return 0;
    picture.StartDisplay();
    for (int i = 0; i <= std::min(picture.Animator().FrameCount(), 64); ++i)
        picture.Tick();
    picture.Stop();
    return 0;
}
