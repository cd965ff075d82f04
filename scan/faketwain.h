#pragma once
// A scripted source manager for tests: answers every call of CTwainSource as
// its script says, records the calls, and counts the image blocks it hands
// out and the ones freed. Events of type EventType() carrying a message are
// the source's; every other event is not.
#include "scan/twainsource.h"

#include <QEvent>
#include <memory>
#include <vector>

class FakeTwainManager : public TwainManager {
public:
    struct Image {
        uint16_t transfer = twain::TWRC_XFERDONE; // or TWRC_FAILURE, TWRC_CANCEL
        std::vector<uint8_t> dib;                 // the packed DIB handed out
        uint16_t pendingAfter = 0;                // pending count after this image's end
    };
    struct Script {
        bool libraryPresent = true;
        uint16_t openManager = twain::TWRC_SUCCESS;
        bool hasDefault = true;
        uint16_t userSelect = twain::TWRC_SUCCESS; // TWRC_CANCEL: the user cancelled
        uint16_t openSource = twain::TWRC_SUCCESS;
        uint16_t setCount = twain::TWRC_SUCCESS; // TWRC_CHECKSTATUS: refuse the first set
        uint16_t currentCount = 1;               // the source's own count, read on CHECKSTATUS
        uint16_t enable = twain::TWRC_SUCCESS;
        uint16_t imageInfo = twain::TWRC_SUCCESS;
        std::vector<Image> images;
    };
    struct Call {
        uint32_t group;
        uint16_t dataType;
        uint16_t message;
        bool toSource; // a destination was given
    };
    // The event a test posts to stand for the source's message.
    class Event : public QEvent {
    public:
        explicit Event(uint16_t message) : QEvent(EventType()), message(message) {}
        uint16_t message;
    };
    static QEvent::Type EventType();

    Script script;
    std::vector<Call> calls;
    std::vector<TwCapability> capabilitiesSet;
    int blocksHandedOut = 0;
    std::shared_ptr<int> blocksFreed = std::make_shared<int>(0);
    bool loaded = false;
    bool enabled = false;

    bool Load() override;
    void Unload() override;
    uint16_t Entry(TwIdentity* origin, TwIdentity* destination, uint32_t group, uint16_t dataType,
                   uint16_t message, void* data) override;

    // How many recorded calls had this data type and message.
    int CountOf(uint16_t dataType, uint16_t message) const;

private:
    size_t m_next = 0; // next image to transfer
    TwStatus m_status;
};
