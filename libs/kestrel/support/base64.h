#pragma once

namespace kestrel {

// Decodes Base64 text (standard alphabet) into a new[] buffer owned by the
// caller. Characters outside the alphabet are skipped, "=" ends the text, and
// a partial group without "=" is dropped. Returns the decoded length; on
// malformed text 0 with a null output. An empty text gives 0 and a one-byte
// buffer.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

} // namespace kestrel
