#pragma once
// CTwainSource: the program's side of a scanner conversation in the TWAIN
// manner. It loads the source manager, lets the user choose a source, opens
// it, asks for a number of images, enables it, receives its events through the
// owner's event filter and hands each transferred image, a packed DIB, to the
// derived class. Every call to the manager goes through one entry of a
// TwainManager: SANE in the program (scan/twainsane.cpp), a scripted fake in
// the tests. The operations answer true or false and show nothing; the users
// choose the texts.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QEvent;

namespace twain {
// Data groups.
constexpr uint32_t DG_CONTROL = 0x0001;
constexpr uint32_t DG_IMAGE = 0x0002;
// Data types.
constexpr uint16_t DAT_CAPABILITY = 0x0001;
constexpr uint16_t DAT_EVENT = 0x0002;
constexpr uint16_t DAT_IDENTITY = 0x0003;
constexpr uint16_t DAT_PARENT = 0x0004;
constexpr uint16_t DAT_PENDINGXFERS = 0x0005;
constexpr uint16_t DAT_STATUS = 0x0008;
constexpr uint16_t DAT_USERINTERFACE = 0x0009;
constexpr uint16_t DAT_IMAGEINFO = 0x0101;
constexpr uint16_t DAT_IMAGENATIVEXFER = 0x0104;
// Messages.
constexpr uint16_t MSG_GET = 0x0001;
constexpr uint16_t MSG_SET = 0x0006;
constexpr uint16_t MSG_RESET = 0x0007;
constexpr uint16_t MSG_XFERREADY = 0x0101;
constexpr uint16_t MSG_CLOSEDSREQ = 0x0102;
constexpr uint16_t MSG_OPENDSM = 0x0301;
constexpr uint16_t MSG_CLOSEDSM = 0x0302;
constexpr uint16_t MSG_OPENDS = 0x0401;
constexpr uint16_t MSG_CLOSEDS = 0x0402;
constexpr uint16_t MSG_USERSELECT = 0x0403;
constexpr uint16_t MSG_GETDEFAULT = 0x0003;
constexpr uint16_t MSG_DISABLEDS = 0x0501;
constexpr uint16_t MSG_ENABLEDS = 0x0502;
constexpr uint16_t MSG_PROCESSEVENT = 0x0601;
constexpr uint16_t MSG_ENDXFER = 0x0701;
// Return codes.
constexpr uint16_t TWRC_SUCCESS = 0;
constexpr uint16_t TWRC_FAILURE = 1;
constexpr uint16_t TWRC_CHECKSTATUS = 2;
constexpr uint16_t TWRC_CANCEL = 3;
constexpr uint16_t TWRC_DSEVENT = 4;
constexpr uint16_t TWRC_NOTDSEVENT = 5;
constexpr uint16_t TWRC_XFERDONE = 6;
// Condition codes.
constexpr uint16_t TWCC_SUCCESS = 0;
constexpr uint16_t TWCC_BUMMER = 1;
constexpr uint16_t TWCC_LOWMEMORY = 2;
constexpr uint16_t TWCC_NODS = 3;
constexpr uint16_t TWCC_BADCAP = 6;
constexpr uint16_t TWCC_BADVALUE = 10;
constexpr uint16_t TWCC_SEQERROR = 11;
// Capabilities, containers and item types.
constexpr uint16_t CAP_XFERCOUNT = 0x0001;
constexpr uint16_t TWON_ONEVALUE = 5;
constexpr uint16_t TWON_DONTCARE16 = 0xFFFF;
constexpr uint16_t TWTY_INT16 = 0x0001;
constexpr uint16_t TWTY_UINT16 = 0x0004;
} // namespace twain

struct TwIdentity {
    uint32_t id = 0;
    uint16_t majorNum = 0, minorNum = 0, language = 0, country = 0;
    std::string info;
    uint16_t protocolMajor = 0, protocolMinor = 0;
    uint32_t supportedGroups = 0;
    std::string manufacturer, productFamily, productName; // SANE: productName is the device name
};

struct TwStatus {
    uint16_t conditionCode = 0;
    uint16_t reserved = 0;
};

// A one-value container: the item type and the item (the value's low 16 bits for 16-bit types).
struct TwCapability {
    uint16_t cap = 0;
    uint16_t conType = 0;
    uint16_t itemType = 0;
    uint32_t item = 0;
};

struct TwUserInterface {
    bool showUI = false;
    bool modalUI = false;
    QWidget* parent = nullptr;
};

// An event offered to the source: the owner's event and the message the source answers with.
struct TwEvent {
    QEvent* event = nullptr;
    uint16_t message = 0;
};

struct TwImageInfo {
    double xResolution = 0, yResolution = 0;
    int32_t imageWidth = 0, imageLength = 0;
    int16_t samplesPerPixel = 0;
    int16_t bitsPerSample[8] = {};
    int16_t bitsPerPixel = 0;
    bool planar = false;
    int16_t pixelType = 0; // 0 black and white, 1 grey, 2 RGB
    uint16_t compression = 0;
};

struct TwPendingXfers {
    uint16_t count = 0; // 0xFFFF: unknown
};

// A block of memory handed from the source to the program, like a global-memory
// handle: the source allocates it in a native transfer, the program frees it.
// Sources may derive from it to learn when their block is freed.
struct TwMemory {
    virtual ~TwMemory() = default;
    std::vector<uint8_t> bytes;
};
using TwHandle = std::unique_ptr<TwMemory>;

// The source manager behind CTwainSource: a library that may be missing and
// its one entry. The entry's data pointer is, by data type: DAT_PARENT
// QWidget*, DAT_IDENTITY TwIdentity*, DAT_STATUS TwStatus*, DAT_CAPABILITY
// TwCapability*, DAT_USERINTERFACE TwUserInterface*, DAT_EVENT TwEvent*,
// DAT_IMAGEINFO TwImageInfo*, DAT_IMAGENATIVEXFER TwHandle*, DAT_PENDINGXFERS
// TwPendingXfers*.
class TwainManager {
public:
    virtual ~TwainManager() = default;
    // Loads the library; false when it is missing or lacks its entry.
    virtual bool Load() = 0;
    virtual void Unload() = 0;
    virtual uint16_t Entry(TwIdentity* origin, TwIdentity* destination, uint32_t group, uint16_t dataType,
                           uint16_t message, void* data) = 0;
};

// The manager a new CTwainSource uses: SANE, unless a test put another factory in place.
using TwainManagerFactory = std::function<std::unique_ptr<TwainManager>()>;
std::unique_ptr<TwainManager> MakeTwainManager();
// Replaces the factory (nullptr restores SANE); answers the previous one.
TwainManagerFactory SetTwainManagerFactoryForTesting(TwainManagerFactory factory);

class CTwainSource {
public:
    // With an owner, loads the source manager at once. The manager comes from
    // MakeTwainManager unless one is given.
    explicit CTwainSource(QWidget* owner = nullptr, std::unique_ptr<TwainManager> manager = nullptr);
    virtual ~CTwainSource();
    CTwainSource(const CTwainSource&) = delete;
    CTwainSource& operator=(const CTwainSource&) = delete;

    // True when loaded (also when it already was: the first owner stays).
    bool LoadSourceManager(QWidget* owner);
    // Closes the source and the manager and frees the library; harmless when not loaded.
    void UnloadSourceManager();
    bool IsSourceManagerLoaded() const;

    virtual void GetIdentity();
    virtual bool SelectSource();
    virtual bool OpenSource(const TwIdentity* source = nullptr);
    // Opens the source if needed, asks for `count` images and enables it with its dialog.
    bool Acquire(int count);
    // True when `event` was the source's and has been handled (the owner then drops it).
    bool ProcessMessage(QEvent* event);
    virtual bool DisableSource();

    // TWAIN states: 1 unloaded, 2 loaded, 3 manager open, 4 source open, 5 enabled.
    int State() const;
    bool IsSourceOpen() const;
    bool IsSourceEnabled() const { return IsSourceOpen() && m_sourceEnabled; }
    uint16_t LastReturnCode() const { return m_returnCode; }
    const TwIdentity& AppIdentity() const { return m_appIdentity; }
    const TwIdentity& SourceIdentity() const { return m_sourceIdentity; }
    QWidget* Owner() const { return m_owner; }

protected:
    // 0 transfers this image, 1 skips it, 2 cancels all pending images.
    virtual int BeforeTransfer(const TwImageInfo& info);
    virtual bool CanCloseOnRequest();
    // One transferred image, a packed DIB checked against its size. The bytes
    // belong to CTwainSource and are freed when this returns: copy what you keep.
    virtual void ImageAcquired(const uint8_t* dib, size_t size, const TwImageInfo& info) = 0;

    bool CallSourceManager(TwIdentity* destination, uint32_t group, uint16_t dataType, uint16_t message,
                           void* data);

private:
    void CloseManager();
    void CloseSource();
    bool SetTransferCount(int count);
    bool EnableSource(bool showUI);
    void TransferImages();
    bool EndTransfer();
    void ResetTransfers();

    std::unique_ptr<TwainManager> m_manager;
    bool m_loaded = false;
    TwIdentity m_appIdentity;
    TwIdentity m_sourceIdentity;
    TwStatus m_status;
    uint16_t m_returnCode = twain::TWRC_SUCCESS;
    QPointer<QWidget> m_owner;
    bool m_sourceSelected = false;
    bool m_managerOpen = false;
    bool m_sourceOpen = false;
    bool m_sourceEnabled = false;
};
