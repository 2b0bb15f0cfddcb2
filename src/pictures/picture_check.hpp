#pragma once
// The check every catalogue picture (an app's icon or screenshot) passes before the web view
// shows it. The web view decodes what it is given with no limit, and a small picture can decode
// into gigabytes, multiply its own parts past any memory, or crash the decoder that reads it;
// so the web view is only ever given PNGs that a decoder process of ours drew, at the size the
// picture is shown. The core gets the bytes (a data address decoded here, a web address fetched
// under a size and a time bound), reads a raster's header as a quick first filter, and hands the
// picture to a decoder (decoder_pool.hpp), which decodes it with the real decoders; the page
// shows the PNG from our own origin.
#include <functional>
#include <string>
#include <string_view>

#include "pictures/common/picture_bounds.hpp"
#include "pictures/decoder_pool.hpp"
#include "util/result.hpp"

namespace quorin::pictures {

// Gets a web address's bytes, within kPictureByteLimit and kPictureFetchTimeLimit.
using PictureFetch = std::function<Result<std::string>(const std::string& address)>;

// The PNG the web view may be given for the picture; a refusal, or "not now" when no decoder
// could take it (refusal.hpp).
Result<std::string> check_picture_bytes(std::string_view bytes, PictureKind kind,
                                        DecoderPool& pool = decoder_pool());

// Checks the picture at `address` (http, https or data) and keeps the PNG in the picture store;
// the address under our own origin that serves it. The same address checked before for the same
// kind is found in the store without being fetched again. A failure is logged in one line.
Result<std::string> vet_picture(const std::string& address, PictureKind kind,
                                const PictureFetch& fetch);

}  // namespace quorin::pictures
