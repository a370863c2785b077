/*
 * Encodes stereo float samples with LAME into an mp3 held wholly in memory, then writes it to
 * disk. beginMp3 configures the encoder and sizes the buffers, encodeMp3 feeds samples in bounded
 * slices and appends each slice's output, and finishMp3 flushes, overwrites the first frame with
 * the final tag, frees the encoder and writes the file. Calls go begin, any number of encodes,
 * then finish, all sharing one Mp3Encoder.
 */
#include "mp3_writer.h"

#include "core/file_replace.h"
#include "synth.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// LAME's speed/quality trade-off: 5 is its "good" setting at about twice the speed of 2.
constexpr int ENCODER_QUALITY = 5;
// Caps each encode call so its output fits MP3_CHUNK_BYTES; 16384 samples give 16384*5/4+7200 =
// 27680 bytes.
constexpr int MAX_SAMPLES_PER_CALL = 16384;
// Worst case from lame.h: 1.25 x samples + 7200 bytes.
constexpr size_t MP3_CHUNK_BYTES = MAX_SAMPLES_PER_CALL * 5 / 4 + 7200;

bool writeFile(const std::vector<unsigned char>& bytes, const std::string& path, std::string& error)
{
    std::string why;
    if (writeWholeFile(path, bytes.data(), bytes.size(), why))
        return true;
    error = "cannot write " + path + ": " + why;
    return false;
}

}  // namespace

bool beginMp3(Mp3Encoder& encoder, double expectedSec, std::string& error)
{
    encoder.lame = lame_init();
    if (!encoder.lame) {
        error = "lame_init failed";
        return false;
    }
    lame_global_flags* lame = encoder.lame;
    lame_set_in_samplerate(lame, SAMPLE_RATE_HZ);
    lame_set_out_samplerate(lame, SAMPLE_RATE_HZ);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, MP3_BITRATE_KBPS);
    lame_set_quality(lame, ENCODER_QUALITY);
    // Makes LAME emit a placeholder first frame that finishMp3 later overwrites with the real tag.
    lame_set_bWriteVbrTag(lame, 1);
    lame_set_write_id3tag_automatic(lame, 0);
    // On rejection the encoder is released here, so the caller has nothing left to free.
    if (lame_init_params(lame) < 0) {
        error = "lame_init_params rejected the settings";
        releaseMp3(encoder);
        return false;
    }
    encoder.chunk.resize(MP3_CHUNK_BYTES);
    encoder.mp3.clear();
    // Example: 180 s at 192 kbps is 180*192000/8 = 4,320,000 bytes, plus one chunk of room for the
    // flush.
    encoder.mp3.reserve(static_cast<size_t>(expectedSec * MP3_BITRATE_KBPS * 1000 / 8) + MP3_CHUNK_BYTES);
    return true;
}

bool encodeMp3(Mp3Encoder& encoder, const float* left, const float* right, size_t count, std::string& error)
{
    for (size_t pos = 0; pos < count; pos += MAX_SAMPLES_PER_CALL) {
        // The last slice takes only the remainder; count 40000 gives slices of 16384, 16384 and
        // 7232.
        int n = static_cast<int>(std::min<size_t>(MAX_SAMPLES_PER_CALL, count - pos));
        int bytes = lame_encode_buffer_ieee_float(encoder.lame, left + pos, right + pos, n, encoder.chunk.data(),
                                                  static_cast<int>(encoder.chunk.size()));
        if (bytes < 0) {
            error = "lame_encode_buffer_ieee_float failed with " + std::to_string(bytes);
            return false;
        }
        encoder.mp3.insert(encoder.mp3.end(), encoder.chunk.begin(), encoder.chunk.begin() + bytes);
    }
    return true;
}

bool finishMp3(Mp3Encoder& encoder, const std::string& path, std::string& error)
{
    int bytes = lame_encode_flush(encoder.lame, encoder.chunk.data(), static_cast<int>(encoder.chunk.size()));
    bool ok = bytes >= 0;
    if (!ok) {
        error = "lame_encode_flush failed with " + std::to_string(bytes);
    } else {
        encoder.mp3.insert(encoder.mp3.end(), encoder.chunk.begin(), encoder.chunk.begin() + bytes);
        // The encoder put a placeholder frame first; the final tag (delay, padding, length) goes there.
        size_t tagBytes = lame_get_lametag_frame(encoder.lame, encoder.chunk.data(), encoder.chunk.size());
        // The tag must fit the chunk buffer and lie within bytes already produced, since it is
        // copied over the file's start.
        ok = tagBytes > 0 && tagBytes <= encoder.chunk.size() && tagBytes <= encoder.mp3.size();
        if (!ok)
            error = "the encoder produced no LAME tag frame";
        else
            std::copy(encoder.chunk.begin(), encoder.chunk.begin() + tagBytes, encoder.mp3.begin());
    }
    // Releasing before the write frees the encoder even when writing fails.
    releaseMp3(encoder);
    return ok && writeFile(encoder.mp3, path, error);
}

void releaseMp3(Mp3Encoder& encoder)
{
    if (encoder.lame)
        lame_close(encoder.lame);
    // Nulling after close makes a second release do nothing.
    encoder.lame = nullptr;
}
