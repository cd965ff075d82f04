// The scanner source's state machine against a scripted manager: loading,
// choosing, the transfer count, the transfer loop with its decisions and
// failures, close requests and unloading from any state.
#include "scan/faketwain.h"
#include "scan/twainsource.h"

#include "platform/packeddib.h"

#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace twain;

namespace {
// A valid 1 x 1 packed DIB whose one pixel carries `tag` in its blue byte.
std::vector<uint8_t> Dib1x1(uint8_t tag) {
    // One pixel is enough, because the cases compare the tag and not a picture. DibToPacked adds
    // the header, so the result has the layout a native transfer delivers.
    Dib d(1, 1);
    // The blue byte is bits 16 to 23 of the pixel value, so tag 10 is stored as 0x0A0000.
    // ImageAcquired shifts right by 16 to get it back.
    d.SetPixelAt(0, 0, int32_t(tag) << 16);
    const QByteArray packed = DibToPacked(d);
    return std::vector<uint8_t>(packed.begin(), packed.end());
}

// Observes the source through its virtual hooks: it records what each delivered image looked like
// at the moment of the call, and answers the two questions the base class asks from values a case
// sets beforehand.
class TestSource : public CTwainSource {
public:
    // The base takes ownership of the fake through the unique_ptr. The member of the same name is
    // a plain observer, valid as long as this object lives, and must not be deleted.
    explicit TestSource(FakeTwainManager* fake)
        : CTwainSource(nullptr, std::unique_ptr<TwainManager>(fake)), fake(fake) {}
    FakeTwainManager* fake;
    struct Got {
        uint8_t tag;
        int freedBefore; // blocks freed when the call came
        // Blocks handed out by then, the current one included. Together with freedBefore it tells
        // how many blocks were alive during the call.
        int handedOut;
    };
    std::vector<Got> acquired;
    std::vector<int> decisions; // answers of BeforeTransfer, in order (then 0)
    bool grantClose = true;

protected:
    void ImageAcquired(const uint8_t* dib, size_t size, const TwImageInfo&) override {
        Dib d;
        // A failed assertion leaves just this function, so a block that can't be read adds no
        // entry and the case's size check fails as well.
        ASSERT_TRUE(PackedDibToDib(dib, size, d));
        // The counters are copied now, since they go on changing after the call. Reading them at
        // the end of a case could not show whether a block was freed before or after its image was
        // delivered.
        acquired.push_back({uint8_t(d.PixelAt(0, 0) >> 16), *fake->blocksFreed, fake->blocksHandedOut});
    }
    // Takes the answers from the front, one per image. With {1, 0} the first image is skipped and
    // the second transferred; once the list is empty, 0 lets every further image through.
    int BeforeTransfer(const TwImageInfo&) override {
        if (decisions.empty()) return 0;
        const int d = decisions.front();
        decisions.erase(decisions.begin());
        return d;
    }
    bool CanCloseOnRequest() override { return grantClose; }
};

// The event lives on the stack, so the source has to deal with it before this returns. The result
// tells whether the source consumed the event, not whether the transfer succeeded.
bool Post(TestSource& s, uint16_t message) {
    FakeTwainManager::Event e(message);
    return s.ProcessMessage(&e);
}

// One row of the table. script sets the fake's answers before the source exists, act drives the
// source, and check looks at both while they are still alive.
struct Case {
    const char* name;
    std::function<void(FakeTwainManager::Script&)> script;
    std::function<void(TestSource&, QWidget&)> act;
    std::function<void(TestSource&, FakeTwainManager&)> check;
};

// Loads, chooses and acquires one image: the usual start.
void Start(TestSource& s, QWidget& owner) {
    // An assertion failing here returns from Start alone; the calling case goes on with its own
    // steps. The signature matches Case::act, so a row can name Start directly.
    ASSERT_TRUE(s.LoadSourceManager(&owner));
    s.SelectSource();
    ASSERT_TRUE(s.Acquire(1));
    ASSERT_EQ(s.State(), 5);
}

// pendingAfter is the number of images still waiting once this one is done, so a batch counts down
// to 0: Img(10, 2), Img(20, 1), Img(30, 0).
FakeTwainManager::Image Img(uint8_t tag, uint16_t pendingAfter, uint16_t transfer = TWRC_XFERDONE) {
    return {transfer, Dib1x1(tag), pendingAfter};
}
} // namespace

// The states compared below are TWAIN's: 1 nothing loaded, 2 library loaded, 3 manager open, 4
// source open, 5 source enabled. Most rows check the state reached as well as the messages sent,
// because a wrong step can still end in the right state.
TEST(TwainSource, Cases) {
    const Case cases[] = {
        {"no manager library: everything answers false without calling it",
         [](auto& s) { s.libraryPresent = false; },
         [](TestSource& s, QWidget& owner) {
             EXPECT_FALSE(s.LoadSourceManager(&owner));
             EXPECT_FALSE(s.IsSourceManagerLoaded());
             EXPECT_FALSE(s.SelectSource());
             EXPECT_FALSE(s.OpenSource());
             EXPECT_FALSE(s.Acquire(1));
             EXPECT_FALSE(s.DisableSource());
             EXPECT_FALSE(Post(s, MSG_XFERREADY));
             s.UnloadSourceManager();
         },
         [](TestSource& s, FakeTwainManager& f) {
             EXPECT_TRUE(f.calls.empty());
             EXPECT_EQ(s.State(), 1);
             EXPECT_EQ(s.LastReturnCode(), TWRC_FAILURE);
         }},
        {"loading twice keeps the first owner", [](auto&) {},
         [](TestSource& s, QWidget& owner) {
             QWidget other;
             EXPECT_TRUE(s.LoadSourceManager(&owner));
             EXPECT_TRUE(s.LoadSourceManager(&other));
             EXPECT_EQ(s.Owner(), &owner);
         },
         [](TestSource& s, FakeTwainManager& f) {
             // The second load answers true because the manager is already open; it must not send
             // another open message.
             EXPECT_EQ(f.CountOf(DAT_PARENT, MSG_OPENDSM), 1);
             EXPECT_EQ(s.State(), 3);
             EXPECT_EQ(s.AppIdentity().productName, "Twain Test");
             EXPECT_EQ(s.AppIdentity().supportedGroups, 3u);
         }},
        {"no owner: not loaded", [](auto&) {},
         [](TestSource& s, QWidget&) { EXPECT_FALSE(s.LoadSourceManager(nullptr)); },
         [](TestSource& s, FakeTwainManager& f) {
             EXPECT_EQ(s.State(), 1);
             EXPECT_FALSE(f.loaded);
         }},
        {"manager that does not open: loaded, but nothing can be acquired",
         [](auto& s) { s.openManager = TWRC_FAILURE; },
         [](TestSource& s, QWidget& owner) {
             EXPECT_TRUE(s.LoadSourceManager(&owner));
             EXPECT_FALSE(s.Acquire(1));
         },
         [](TestSource& s, FakeTwainManager& f) {
             // The library is in but the manager is not open, hence state 2 and not 3. Acquire has
             // to stop there without trying to open a source.
             EXPECT_EQ(s.State(), 2);
             EXPECT_EQ(f.CountOf(DAT_IDENTITY, MSG_OPENDS), 0);
             EXPECT_EQ(f.CountOf(DAT_STATUS, MSG_GET), 1) << "the status is fetched after the failure";
         }},
        {"cancelled choice with a default source goes on with the default",
         [](auto& s) { s.userSelect = TWRC_CANCEL; },
         [](TestSource& s, QWidget& owner) {
             ASSERT_TRUE(s.LoadSourceManager(&owner));
             EXPECT_TRUE(s.SelectSource());
             EXPECT_TRUE(s.Acquire(1));
         },
         [](TestSource& s, FakeTwainManager&) {
             EXPECT_EQ(s.SourceIdentity().productName, "fake:default");
             EXPECT_EQ(s.State(), 5);
         }},
        {"cancelled choice without a default",
         [](auto& s) {
             s.userSelect = TWRC_CANCEL;
             s.hasDefault = false;
         },
         [](TestSource& s, QWidget& owner) {
             ASSERT_TRUE(s.LoadSourceManager(&owner));
             EXPECT_FALSE(s.SelectSource());
         },
         [](TestSource& s, FakeTwainManager&) { EXPECT_EQ(s.State(), 3); }},
        {"a chosen source is the one opened", [](auto&) {}, Start,
         [](TestSource& s, FakeTwainManager& f) {
             EXPECT_EQ(s.SourceIdentity().productName, "fake:chosen");
             EXPECT_EQ(f.CountOf(DAT_IDENTITY, MSG_GETDEFAULT), 1) << "the selected flag skips later lookups";
         }},
        {"CHECKSTATUS on the count sets the source's own count back",
         [](auto& s) {
             s.setCount = TWRC_CHECKSTATUS;
             s.currentCount = 3;
         },
         Start,
         [](TestSource&, FakeTwainManager& f) {
             // Start asks for 1 image and gets CHECKSTATUS, meaning the value was not taken as
             // given. The source's current count, 3, is then sent as a second set, and the
             // acquisition still goes on to state 5.
             ASSERT_EQ(f.capabilitiesSet.size(), 2u);
             EXPECT_EQ(f.capabilitiesSet[0].itemType, TWTY_INT16);
             EXPECT_EQ(f.capabilitiesSet[0].item, 1u);
             EXPECT_EQ(f.capabilitiesSet[1].itemType, TWTY_UINT16);
             EXPECT_EQ(f.capabilitiesSet[1].item, 3u);
         }},
        {"count refused outright: no acquisition", [](auto& s) { s.setCount = TWRC_FAILURE; },
         [](TestSource& s, QWidget& owner) {
             ASSERT_TRUE(s.LoadSourceManager(&owner));
             EXPECT_FALSE(s.Acquire(1));
         },
         [](TestSource& s, FakeTwainManager& f) {
             // The source was opened before the count was negotiated, so it stays at 4, and the
             // enable message is never sent.
             EXPECT_EQ(s.State(), 4);
             EXPECT_EQ(f.CountOf(DAT_USERINTERFACE, MSG_ENABLEDS), 0);
         }},
        {"enabling fails: the source stays open", [](auto& s) { s.enable = TWRC_FAILURE; },
         [](TestSource& s, QWidget& owner) {
             ASSERT_TRUE(s.LoadSourceManager(&owner));
             EXPECT_FALSE(s.Acquire(1));
         },
         [](TestSource& s, FakeTwainManager&) { EXPECT_EQ(s.State(), 4); }},
        {"three images for a count of 1, each freed after its call",
         [](auto& s) {
             // The loop must follow the pending count, here 2, 1, 0, and not the count of 1 that
             // was asked for.
             s.images = {Img(10, 2), Img(20, 1), Img(30, 0)};
         },
         [](TestSource& s, QWidget& owner) {
             Start(s, owner);
             EXPECT_TRUE(Post(s, MSG_XFERREADY));
         },
         [](TestSource& s, FakeTwainManager& f) {
             ASSERT_EQ(s.acquired.size(), 3u);
             for (int i = 0; i < 3; ++i) {
                 EXPECT_EQ(s.acquired[size_t(i)].tag, 10 * (i + 1));
                 // For the second image this means 1 block freed and 2 handed out: exactly one is
                 // alive, so blocks don't pile up over a long batch.
                 EXPECT_EQ(s.acquired[size_t(i)].freedBefore, i) << "its own block is alive during the call";
                 EXPECT_EQ(s.acquired[size_t(i)].handedOut, i + 1);
             }
             EXPECT_EQ(*f.blocksFreed, 3);
             EXPECT_EQ(s.State(), 5) << "the source stays enabled after the loop";
         }},
        {"BeforeTransfer 1 skips an image",
         [](auto& s) {
             s.images = {Img(10, 1), Img(20, 0)};
         },
         [](TestSource& s, QWidget& owner) {
             Start(s, owner);
             s.decisions = {1, 0};
             Post(s, MSG_XFERREADY);
         },
         [](TestSource& s, FakeTwainManager& f) {
             ASSERT_EQ(s.acquired.size(), 1u);
             EXPECT_EQ(s.acquired[0].tag, 20);
             EXPECT_EQ(f.CountOf(DAT_IMAGENATIVEXFER, MSG_GET), 1);
             // The skipped image is ended too, though it was never transferred. Without that the
             // source would not move on to the next one.
             EXPECT_EQ(f.CountOf(DAT_PENDINGXFERS, MSG_ENDXFER), 2);
         }},
        {"BeforeTransfer 2 cancels all pending images",
         [](auto& s) {
             s.images = {Img(10, 1), Img(20, 0)};
         },
         [](TestSource& s, QWidget& owner) {
             Start(s, owner);
             // One answer is enough: if the loop went on to the second image, the empty list would
             // answer 0 and image 20 would show up in acquired.
             s.decisions = {2};
             Post(s, MSG_XFERREADY);
         },
         [](TestSource& s, FakeTwainManager& f) {
             EXPECT_TRUE(s.acquired.empty());
             EXPECT_EQ(f.CountOf(DAT_PENDINGXFERS, MSG_RESET), 1);
             EXPECT_EQ(f.CountOf(DAT_IMAGENATIVEXFER, MSG_GET), 0);
         }},
        {"a failed transfer resets the pending images",
         [](auto& s) {
             s.images = {Img(10, 1, TWRC_FAILURE), Img(20, 0)};
         },
         [](TestSource& s, QWidget& owner) {
             Start(s, owner);
             Post(s, MSG_XFERREADY);
         },
         [](TestSource& s, FakeTwainManager& f) {
             EXPECT_TRUE(s.acquired.empty());
             EXPECT_EQ(f.CountOf(DAT_PENDINGXFERS, MSG_RESET), 1);
             // The single transfer is the failed one; image 20 was dropped by the reset and never
             // asked for.
             EXPECT_EQ(f.CountOf(DAT_IMAGENATIVEXFER, MSG_GET), 1);
         }},
        {"a transfer the user cancels ends only that image",
         [](auto& s) {
             s.images = {Img(10, 1, TWRC_CANCEL), Img(20, 0)};
         },
         [](TestSource& s, QWidget& owner) {
             Start(s, owner);
             Post(s, MSG_XFERREADY);
         },
         [](TestSource& s, FakeTwainManager& f) {
             ASSERT_EQ(s.acquired.size(), 1u);
             // Unlike a failure, a cancel leaves the rest of the batch alone, so the loop goes on
             // to image 20 without a reset.
             EXPECT_EQ(s.acquired[0].tag, 20);
             EXPECT_EQ(f.CountOf(DAT_PENDINGXFERS, MSG_RESET), 0);
         }},
        {"unreadable image information resets and ends the loop",
         [](auto& s) {
             // One image is left pending on purpose, so that a loop which went on would ask for
             // image information a second time.
             s.images = {Img(10, 1)};
             s.imageInfo = TWRC_FAILURE;
         },
         [](TestSource& s, QWidget& owner) {
             Start(s, owner);
             // The message counts as consumed even though nothing could be transferred.
             EXPECT_TRUE(Post(s, MSG_XFERREADY));
         },
         [](TestSource& s, FakeTwainManager& f) {
             EXPECT_TRUE(s.acquired.empty());
             EXPECT_EQ(f.CountOf(DAT_PENDINGXFERS, MSG_RESET), 1);
             EXPECT_EQ(f.CountOf(DAT_IMAGEINFO, MSG_GET), 1);
         }},
        {"a bitmap shorter than its header says is not passed on, but freed",
         [](auto& s) {
             // The header still describes the whole pixel row while the data ends two bytes early,
             // so the size check has to catch it.
             FakeTwainManager::Image bad = Img(10, 1);
             bad.dib.pop_back();
             bad.dib.pop_back();
             s.images = {bad, Img(20, 0)};
         },
         [](TestSource& s, QWidget& owner) {
             Start(s, owner);
             Post(s, MSG_XFERREADY);
         },
         [](TestSource& s, FakeTwainManager& f) {
             ASSERT_EQ(s.acquired.size(), 1u);
             EXPECT_EQ(s.acquired[0].tag, 20);
             // Both blocks are freed, the rejected one included: freeing must not depend on
             // delivery.
             EXPECT_EQ(*f.blocksFreed, 2);
         }},
        {"a second Acquire while enabled answers false and changes nothing", [](auto&) {},
         [](TestSource& s, QWidget& owner) {
             Start(s, owner);
             EXPECT_FALSE(s.Acquire(5));
         },
         [](TestSource& s, FakeTwainManager& f) {
             // The one entry comes from Start; the count of 5 must not reach the source.
             EXPECT_EQ(f.capabilitiesSet.size(), 1u);
             EXPECT_EQ(f.CountOf(DAT_USERINTERFACE, MSG_ENABLEDS), 1);
             EXPECT_EQ(s.State(), 5);
         }},
        {"a close request closes the source, then Acquire opens it again", [](auto&) {},
         [](TestSource& s, QWidget& owner) {
             Start(s, owner);
             EXPECT_TRUE(Post(s, MSG_CLOSEDSREQ));
             // The close goes down to state 3 and no further, which lets the next Acquire reopen
             // the source without loading the manager again.
             EXPECT_EQ(s.State(), 3);
             EXPECT_TRUE(s.Acquire(1));
         },
         [](TestSource& s, FakeTwainManager& f) {
             EXPECT_EQ(s.State(), 5);
             EXPECT_EQ(f.CountOf(DAT_PARENT, MSG_OPENDSM), 1) << "no reload";
             EXPECT_EQ(f.CountOf(DAT_IDENTITY, MSG_OPENDS), 2);
             EXPECT_EQ(f.CountOf(DAT_USERINTERFACE, MSG_DISABLEDS), 1);
         }},
        {"a refused close request keeps the source enabled", [](auto&) {},
         [](TestSource& s, QWidget& owner) {
             Start(s, owner);
             s.grantClose = false;
             // The request is consumed although it is refused; the answer of CanCloseOnRequest
             // decides about the closing, not about who handles the event.
             EXPECT_TRUE(Post(s, MSG_CLOSEDSREQ));
         },
         [](TestSource& s, FakeTwainManager&) { EXPECT_EQ(s.State(), 5); }},
        {"other events are the owner's", [](auto&) {},
         [](TestSource& s, QWidget& owner) {
             Start(s, owner);
             QEvent other(QEvent::KeyPress);
             // An ordinary Qt event is left to the owner, even while the source is enabled.
             EXPECT_FALSE(s.ProcessMessage(&other));
             EXPECT_TRUE(Post(s, 0x0999)) << "an unknown message of the source is consumed";
         },
         [](TestSource& s, FakeTwainManager&) { EXPECT_EQ(s.State(), 5); }},
        {"unloading from state 5 walks down every step", [](auto&) {},
         [](TestSource& s, QWidget& owner) {
             Start(s, owner);
             // Forgets the messages of Start, so that the order checked below holds the unloading
             // alone.
             s.fake->calls.clear();
             s.UnloadSourceManager();
             s.UnloadSourceManager(); // harmless again
         },
         [](TestSource& s, FakeTwainManager& f) {
             std::vector<uint16_t> order;
             for (const auto& c : f.calls)
                 order.push_back(c.message);
             // The steps undo the opening in reverse: disable from 5 to 4, close the source to 3,
             // close the manager to 2, then release the library to 1. The exact comparison also
             // proves that the second unload sent nothing.
             EXPECT_EQ(order, (std::vector<uint16_t>{MSG_DISABLEDS, MSG_CLOSEDS, MSG_CLOSEDSM}));
             EXPECT_EQ(s.State(), 1);
             EXPECT_FALSE(f.loaded);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Owned by the source from its construction below, and freed with it at the end of the
        // round.
        auto* fake = new FakeTwainManager;
        c.script(fake->script);
        // Declared before the source and so destroyed after it: the source keeps a pointer to this
        // widget.
        QWidget owner;
        TestSource source(fake);
        c.act(source, owner);
        // Runs even if an assertion ended act early, so one fault may be reported more than once
        // under the same case name.
        c.check(source, *fake);
    }
}
