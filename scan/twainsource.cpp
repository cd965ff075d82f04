/*
 * Walks a scanner session up and down the TWAIN states: load the library, open the manager, open a
 * source, set the image count, enable it, then collect images as events arrive. The steps pass
 * their requests through CallSourceManager, which leaves the outcome in m_returnCode for callers
 * that need more than true or false. ProcessMessage starts the transfer loop when the source
 * reports images ready. Teardown runs in reverse, source before manager before library, because
 * requests are refused once m_loaded is false.
 */
#include "scan/twainsource.h"

#include "platform/packeddib.h"

#include <mutex>

using namespace twain;

std::unique_ptr<TwainManager> MakeSaneTwainManager(); // scan/twainsane.cpp

namespace {
std::mutex g_factoryLock;
// A function-local static is built on first use, so a factory can be set even while other statics
// are still being constructed. Callers hold g_factoryLock while they touch it.
TwainManagerFactory& Factory() {
    static TwainManagerFactory factory;
    return factory;
}

// The text must not be null. A 40-character name loses its last 7 characters.
void CopyName(std::string& field, const char* text) {
    // TWAIN's strings are 34-byte fields: 33 characters and the terminator.
    field.assign(text);
    if (field.size() > 33) field.resize(33);
}
} // namespace

std::unique_ptr<TwainManager> MakeTwainManager() {
    TwainManagerFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_factoryLock);
        // Copied under the lock but called after its release, so a slow factory blocks nobody and
        // one that sets another factory cannot deadlock.
        factory = Factory();
    }
    return factory ? factory() : MakeSaneTwainManager();
}

TwainManagerFactory SetTwainManagerFactoryForTesting(TwainManagerFactory factory) {
    std::lock_guard<std::mutex> lock(g_factoryLock);
    TwainManagerFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

CTwainSource::CTwainSource(QWidget* owner, std::unique_ptr<TwainManager> manager)
    : m_manager(manager ? std::move(manager) : MakeTwainManager()) {
    if (owner) LoadSourceManager(owner);
}

CTwainSource::~CTwainSource() {
    // Derived parts are already gone here, so the virtual DisableSource reached from this call is
    // the base version.
    UnloadSourceManager();
}

bool CTwainSource::IsSourceManagerLoaded() const {
    return m_loaded;
}

bool CTwainSource::IsSourceOpen() const {
    return m_loaded && m_managerOpen && m_sourceOpen;
}

// Tested from the outermost layer inwards: a flag counts only while the layers around it are up.
int CTwainSource::State() const {
    if (!m_loaded) return 1;
    if (!m_managerOpen) return 2;
    if (!m_sourceOpen) return 3;
    return m_sourceEnabled ? 5 : 4;
}

bool CTwainSource::CallSourceManager(TwIdentity* destination, uint32_t group, uint16_t dataType,
                                     uint16_t message, void* data) {
    if (!m_loaded || !m_manager) {
        m_returnCode = TWRC_FAILURE;
        return false;
    }
    m_returnCode = m_manager->Entry(&m_appIdentity, destination, group, dataType, message, data);
    // The status is fetched after every code but success, even TWRC_XFERDONE or TWRC_NOTDSEVENT.
    // It goes straight to Entry, so m_returnCode keeps the code of the original request, which
    // callers examine afterwards.
    if (m_returnCode != TWRC_SUCCESS)
        m_manager->Entry(&m_appIdentity, destination, DG_CONTROL, DAT_STATUS, MSG_GET, &m_status);
    return m_returnCode == TWRC_SUCCESS;
}

bool CTwainSource::LoadSourceManager(QWidget* owner) {
    if (m_loaded) return true;
    m_appIdentity = TwIdentity();
    if (!owner || !m_manager) return false;
    m_owner = owner;
    if (!m_manager->Load()) return false;
    // Set before the requests below, because CallSourceManager refuses to work while it is false.
    // The identity must also be filled in first, since it travels with each request as its origin.
    m_loaded = true;
    GetIdentity();
    m_managerOpen = CallSourceManager(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, owner);
    // Loaded even when the manager did not open: that shows when no source can be opened.
    return true;
}

void CTwainSource::UnloadSourceManager() {
    if (!m_loaded) return;
    // Must come while m_loaded is still true, or the closing requests would never reach the
    // library.
    CloseManager();
    m_manager->Unload();
    m_loaded = false;
}

void CTwainSource::CloseManager() {
    if (!m_managerOpen) return;
    CloseSource();
    CallSourceManager(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, m_owner.data());
    m_managerOpen = false;
}

// The source is disabled before it is closed, since TWAIN leaves state 5 for 4 before 3. The
// results are not examined: the flags are cleared even if a request fails, so teardown can go on
// to the manager.
void CTwainSource::CloseSource() {
    if (!IsSourceOpen()) return;
    DisableSource();
    CallSourceManager(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &m_sourceIdentity);
    m_sourceOpen = false;
    m_sourceEnabled = false;
}

// Virtual so that a derived class can present itself differently, but when the constructor loads
// the manager this base version runs.
void CTwainSource::GetIdentity() {
    m_appIdentity = TwIdentity();
    m_appIdentity.majorNum = 3;
    m_appIdentity.minorNum = 5;
    m_appIdentity.language = 13; // TWLG_USA
    m_appIdentity.country = 1;   // TWCY_USA
    CopyName(m_appIdentity.info, "3.5");
    m_appIdentity.protocolMajor = 1;
    m_appIdentity.protocolMinor = 8;
    m_appIdentity.supportedGroups = DG_CONTROL | DG_IMAGE;
    CopyName(m_appIdentity.manufacturer, "Trelvik");
    CopyName(m_appIdentity.productFamily, "Generic");
    CopyName(m_appIdentity.productName, "Twain Test");
}

bool CTwainSource::SelectSource() {
    m_sourceIdentity = TwIdentity();
    if (!m_sourceSelected)
        m_sourceSelected =
            CallSourceManager(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &m_sourceIdentity);
    // A cancelled choice keeps the default found above.
    TwIdentity chosen = m_sourceIdentity;
    if (CallSourceManager(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &chosen)) {
        m_sourceIdentity = chosen;
        m_sourceSelected = true;
    }
    return m_sourceSelected;
}

bool CTwainSource::OpenSource(const TwIdentity* source) {
    if (source) m_sourceIdentity = *source;
    if (m_loaded && m_managerOpen && !m_sourceOpen) {
        if (!m_sourceSelected)
            m_sourceSelected =
                CallSourceManager(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &m_sourceIdentity);
        m_sourceOpen = CallSourceManager(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &m_sourceIdentity);
    }
    return IsSourceOpen();
}

bool CTwainSource::Acquire(int count) {
    if (!IsSourceOpen() && !OpenSource(nullptr)) return false;
    // A source already enabled is busy with an acquisition: nothing changes.
    if (m_sourceEnabled) return false;
    // The count has to be agreed while the source is open but not yet enabled, that is in state 4.
    if (!SetTransferCount(count)) return false;
    return EnableSource(true);
}

bool CTwainSource::SetTransferCount(int count) {
    if (!IsSourceOpen()) return false;
    TwCapability cap;
    cap.cap = CAP_XFERCOUNT;
    cap.conType = TWON_ONEVALUE;
    cap.itemType = TWTY_INT16;
    // Narrowed to 16 bits and then widened without a sign, so the upper half of the item stays
    // zero: -1 becomes 65535, not 0xFFFFFFFF.
    cap.item = uint32_t(uint16_t(int16_t(count)));
    if (CallSourceManager(&m_sourceIdentity, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap)) return true;
    // TWRC_CHECKSTATUS means the source did not take the value exactly as asked; any other code
    // ends the attempt. Giving the source its own value back lets the acquisition proceed with a
    // count it accepts, which may differ from the one requested.
    if (m_returnCode != TWRC_CHECKSTATUS) return false;
    // The source would not take our count: set its own current one back.
    TwCapability current;
    current.cap = CAP_XFERCOUNT;
    current.conType = TWON_DONTCARE16;
    if (!CallSourceManager(&m_sourceIdentity, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &current)) return false;
    TwCapability back;
    back.cap = CAP_XFERCOUNT;
    back.conType = TWON_ONEVALUE;
    back.itemType = TWTY_UINT16;
    back.item = current.item & 0xFFFF;
    return CallSourceManager(&m_sourceIdentity, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &back);
}

bool CTwainSource::EnableSource(bool showUI) {
    if (!IsSourceOpen() || m_sourceEnabled) return false;
    TwUserInterface ui;
    ui.showUI = showUI;
    ui.parent = m_owner.data();
    m_sourceEnabled = CallSourceManager(&m_sourceIdentity, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
    return m_sourceEnabled;
}

bool CTwainSource::DisableSource() {
    if (!IsSourceEnabled()) return false;
    TwUserInterface ui;
    ui.parent = m_owner.data();
    // On refusal the flag stays set, so State() still answers 5 and events are still offered to
    // the source.
    if (!CallSourceManager(&m_sourceIdentity, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui))
        return false;
    m_sourceEnabled = false;
    return true;
}

int CTwainSource::BeforeTransfer(const TwImageInfo&) {
    return 0;
}

bool CTwainSource::CanCloseOnRequest() {
    return true;
}

bool CTwainSource::ProcessMessage(QEvent* event) {
    if (!IsSourceEnabled()) return false;
    TwEvent twEvent;
    twEvent.event = event;
    CallSourceManager(&m_sourceIdentity, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &twEvent);
    // The bool result is no use here, because a handled event comes back as TWRC_DSEVENT, which is
    // not success. Every code but TWRC_NOTDSEVENT therefore counts as the source's event.
    if (m_returnCode == TWRC_NOTDSEVENT) return false;
    switch (twEvent.message) {
    case MSG_XFERREADY:
        TransferImages();
        break;
    case MSG_CLOSEDSREQ:
        if (CanCloseOnRequest()) CloseSource();
        break;
    default:
        break;
    }
    return true;
}

// Runs until EndTransfer reports nothing pending. The enabled state is tested again on each round
// because the hooks called inside may close or disable the source.
void CTwainSource::TransferImages() {
    bool goOn = true;
    while (goOn && IsSourceEnabled()) {
        TwImageInfo info;
        if (!CallSourceManager(&m_sourceIdentity, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info)) {
            // Without the image's description nothing can be transferred; drop what is pending.
            ResetTransfers();
            return;
        }
        const int decision = BeforeTransfer(info);
        if (decision == 2) {
            ResetTransfers();
            return;
        }
        if (decision == 1) {
            // A skipped image must still be ended, or the source would not move on to the next
            // one.
            goOn = EndTransfer();
            continue;
        }
        TwHandle handle;
        CallSourceManager(&m_sourceIdentity, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle);
        if (m_returnCode == TWRC_XFERDONE) {
            if (handle) {
                const uint8_t* bytes = handle->bytes.data();
                const size_t size = handle->bytes.size();
                // A bitmap whose header disagrees with its buffer would be read past its end.
                PackedDibInfo dibInfo;
                if (ParsePackedDib(bytes, size, dibInfo)) ImageAcquired(bytes, size, info);
            }
            // Freed before the transfer is ended, so the source never has to prepare the next
            // image while this one still occupies memory.
            handle.reset();
            goOn = EndTransfer();
        } else if (m_returnCode == TWRC_FAILURE) {
            handle.reset();
            ResetTransfers();
            return;
        } else {
            handle.reset();
            goOn = EndTransfer();
        }
    }
}

bool CTwainSource::EndTransfer() {
    TwPendingXfers pending;
    if (!CallSourceManager(&m_sourceIdentity, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending))
        return false;
    // An unknown count, 0xFFFF, is not zero either, so the loop goes on and asks again after the
    // next image.
    return pending.count != 0;
}

void CTwainSource::ResetTransfers() {
    TwPendingXfers pending;
    CallSourceManager(&m_sourceIdentity, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
}
