/*
 * Plays a TWAIN source manager from a script, so that scanning can be driven without a device.
 * Entry records a call, then answers by data type from the script. A refusal leaves its reason in
 * m_status, which a later DAT_STATUS call reads. Images are taken in order through m_next, which
 * moves on when a transfer is ended and not when the image is handed out.
 */
#include "scan/faketwain.h"

using namespace twain;

namespace {
// The counter is shared rather than held by reference, so a block may be freed after the manager
// is gone.
struct CountedBlock : TwMemory {
    explicit CountedBlock(std::shared_ptr<int> freed) : freed(std::move(freed)) {}
    ~CountedBlock() override { ++*freed; }
    std::shared_ptr<int> freed;
};
} // namespace

QEvent::Type FakeTwainManager::EventType() {
    // Registering returns a new number each time, so it is done once and the result kept for
    // posting and recognising events.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool FakeTwainManager::Load() {
    loaded = script.libraryPresent;
    return loaded;
}

void FakeTwainManager::Unload() {
    loaded = false;
}

int FakeTwainManager::CountOf(uint16_t dataType, uint16_t message) const {
    int n = 0;
    for (const Call& c : calls)
        n += c.dataType == dataType && c.message == message;
    return n;
}

uint16_t FakeTwainManager::Entry(TwIdentity*, TwIdentity* destination, uint32_t group, uint16_t dataType,
                                 uint16_t message, void* data) {
    // Recorded before the answer is chosen, so CountOf includes refused calls.
    calls.push_back({group, dataType, message, destination != nullptr});
    // Success does not reset the condition code, so a status call reports the latest refusal even
    // if other calls succeeded since.
    auto fail = [this](uint16_t rc, uint16_t condition) {
        m_status.conditionCode = condition;
        return rc;
    };
    switch (dataType) {
    case DAT_STATUS:
        *static_cast<TwStatus*>(data) = m_status;
        return TWRC_SUCCESS;
    case DAT_PARENT:
        return message == MSG_OPENDSM ? script.openManager : TWRC_SUCCESS;
    case DAT_IDENTITY: {
        auto* id = static_cast<TwIdentity*>(data);
        switch (message) {
        case MSG_GETDEFAULT:
            if (!script.hasDefault) return fail(TWRC_FAILURE, TWCC_NODS);
            id->productName = "fake:default";
            return TWRC_SUCCESS;
        case MSG_USERSELECT:
            // A cancelled choice is no error, so the script's code is returned with a condition of
            // success.
            if (script.userSelect != TWRC_SUCCESS) return fail(script.userSelect, TWCC_SUCCESS);
            id->productName = "fake:chosen";
            return TWRC_SUCCESS;
        case MSG_OPENDS:
            return script.openSource == TWRC_SUCCESS ? TWRC_SUCCESS : fail(script.openSource, TWCC_NODS);
        case MSG_CLOSEDS:
            enabled = false;
            return TWRC_SUCCESS;
        default:
            return fail(TWRC_FAILURE, TWCC_BADVALUE);
        }
    }
    case DAT_CAPABILITY: {
        auto* cap = static_cast<TwCapability*>(data);
        // Reading the count is not entered in capabilitiesSet; any other message is treated as a
        // set.
        if (message == MSG_GET) {
            cap->conType = TWON_ONEVALUE;
            cap->itemType = TWTY_UINT16;
            cap->item = script.currentCount;
            return TWRC_SUCCESS;
        }
        capabilitiesSet.push_back(*cap);
        // Refuses the program's own count once, then takes what it is given.
        if (script.setCount != TWRC_SUCCESS && capabilitiesSet.size() == 1)
            return fail(script.setCount, TWCC_BADVALUE);
        return TWRC_SUCCESS;
    }
    case DAT_USERINTERFACE:
        if (message == MSG_ENABLEDS) {
            if (script.enable != TWRC_SUCCESS) return fail(script.enable, TWCC_BUMMER);
            enabled = true;
            return TWRC_SUCCESS;
        }
        enabled = false;
        return TWRC_SUCCESS;
    case DAT_EVENT: {
        auto* ev = static_cast<TwEvent*>(data);
        // The type is checked before the cast below, which is valid just for this class's own
        // events. For others the message stays untouched.
        if (!ev->event || ev->event->type() != EventType()) return TWRC_NOTDSEVENT;
        ev->message = static_cast<Event*>(ev->event)->message;
        return TWRC_DSEVENT;
    }
    case DAT_IMAGEINFO: {
        if (script.imageInfo != TWRC_SUCCESS || m_next >= script.images.size())
            return fail(TWRC_FAILURE, TWCC_SEQERROR);
        auto* info = static_cast<TwImageInfo*>(data);
        info->imageWidth = 1;
        info->imageLength = 1;
        info->bitsPerPixel = 24;
        info->pixelType = 2;
        return TWRC_SUCCESS;
    }
    case DAT_IMAGENATIVEXFER: {
        if (m_next >= script.images.size()) return fail(TWRC_FAILURE, TWCC_SEQERROR);
        const Image& image = script.images[m_next];
        // The block exists for a completed transfer alone. Ownership moves to the caller's handle,
        // and blocksFreed rises when that lets go of it.
        if (image.transfer == TWRC_XFERDONE) {
            auto block = std::make_unique<CountedBlock>(blocksFreed);
            block->bytes = image.dib;
            *static_cast<TwHandle*>(data) = std::move(block);
            ++blocksHandedOut;
        }
        return image.transfer == TWRC_FAILURE ? fail(TWRC_FAILURE, TWCC_LOWMEMORY) : image.transfer;
    }
    case DAT_PENDINGXFERS: {
        auto* pending = static_cast<TwPendingXfers*>(data);
        if (message == MSG_RESET) {
            // Jumping past the last image makes later info and transfer calls fail with a sequence
            // error.
            m_next = script.images.size();
            pending->count = 0;
            return TWRC_SUCCESS;
        }
        // The count is read before moving on. With two images whose pendingAfter is 1 and 0, the
        // first call answers 1 and the second 0; beyond the end it stays 0.
        pending->count = m_next < script.images.size() ? script.images[m_next].pendingAfter : 0;
        ++m_next;
        return TWRC_SUCCESS;
    }
    default:
        return fail(TWRC_FAILURE, TWCC_BADCAP);
    }
}
