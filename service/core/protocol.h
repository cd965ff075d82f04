// The masking and update service protocol: command numbers, the handshake constants, the
// limits of the wire and the default time-outs. The client (service/core) and the development
// server (tools/devserver) both include this header, so the two cannot drift apart.
//
// Wire encodings (all integers 4 bytes, two's complement, least significant byte first):
//   int        4 bytes, little-endian int32
//   str8       int N (byte count), then N bytes of Windows-1252 text, no terminator; N may be 0
//   str16      int N = 2 x UTF-16 code units, then N bytes of UTF-16LE text, no terminator
//   num        a str8 holding a decimal number in the C locale, read as a 32-bit float
//   file       int N, then exactly N raw bytes
//   command    an int holding the ServerCommand number
//
// Handshake: the server sends a greeting (str8, any content, ignored by the client); the client
// sends kHelloText as a str8; the server answers with the int kHelloAnswer.
#pragma once

#include <cstdint>

namespace service {

enum ServerCommand : int32_t {
    CMD_CHECK_VERSIONS = 0,
    CMD_PROGRAM_UPDATE = 1,
    CMD_DATABASE_UPDATE = 2,
    CMD_SEND_ORDER = 3,
    CMD_FETCH_IMAGE = 5,
    CMD_IMAGE_RECEIVED = 7,
    CMD_GET_SAMPLE = 10,
    CMD_ORDER_PAID = 11,
    CMD_GET_SAMPLE_THUMB = 13,
    CMD_REDEEM_PAY_CODE = 14,
    CMD_GET_PRICES = 19,
    CMD_CHANGE_ORDER_TYPE = 20,
    CMD_HELP_UPDATE = 21,
    CMD_CHECK_PAY_CODE = 22,
    CMD_PAYMENT_REFERENCE = 23,
    CMD_SYSTEM_INFO = 24,
};

// The hello text the client sends (exactly 17 characters) and the answer the server returns.
inline constexpr char kHelloText[] = "PintavoClient/1.0";
inline constexpr int kHelloLength = 17;
static_assert(sizeof(kHelloText) - 1 == kHelloLength);
inline constexpr int32_t kHelloAnswer = 0x4B455354; // "TSEK" on the wire

// A "size" or "job number" of -1 means "none / end of list / not ready".
inline constexpr int32_t kNone = -1;

// Limits. A received str8/str16 longer than kMaxReceivedString bytes, a str8 to send longer than
// kMaxSentString bytes after conversion, a negative string length and a file size below -1 are
// protocol failures: the client closes the connection.
inline constexpr int32_t kMaxReceivedString = 2047;
inline constexpr int32_t kMaxSentString = 1023;
// A str16 to send holds at most this many UTF-16 code units (1024 bytes).
inline constexpr int32_t kMaxSentWideUnits = 512;
inline constexpr int32_t kMaxPathBytes = 259;
// A sample thumbnail is a few KB: a larger size announced for one is a protocol failure.
inline constexpr int32_t kMaxThumbnailBytes = 256 * 1024;

// Files are written in pieces of at most this many bytes.
inline constexpr int32_t kFilePiece = 64 * 1024;

// Default time-outs in milliseconds. The integer/string and file limits are idle limits: they
// run out only when no byte moves for that long, however slow the link.
inline constexpr int kConnectTimeoutMs = 10000;
inline constexpr int kIoTimeoutMs = 30000;
inline constexpr int kFileIdleTimeoutMs = 10000;
// A wait that shows no progress dialog has no Cancel, so a trickle must not hold it: the
// integers and strings of one request, and a thumbnail's bytes with them, share this total
// limit, and a file must arrive at this many bytes per second on average once its idle limit
// has passed.
inline constexpr int kReplyLimitMs = 30000;
inline constexpr int64_t kFileLeastRate = 1024;

// Waits are cut into slices of at most this many milliseconds so that the GUI can be pumped.
inline constexpr int kPumpSliceMs = 50;

// The development server listens here by default.
inline constexpr char kDefaultHost[] = "127.0.0.1";
inline constexpr int kDefaultPort = 21000;

// The shop id sent with an order when the shop has none.
inline constexpr int32_t kNoShopId = -1;

// Payment methods of CMD_ORDER_PAID.
inline constexpr int32_t kPaidByPayCode = 1;
inline constexpr int32_t kPaidOnline = 0;

} // namespace service
