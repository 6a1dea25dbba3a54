/*
 * Turns float sample buffers into a complete Ogg Vorbis stream held in memory. The channels are
 * checked first, then libvorbis is set up and its three header packets are written. After that,
 * samples go in by chunks; each chunk is drained from blocks to packets to pages, and every page
 * is appended to the output string. A submission of zero frames ends the stream, and the library
 * states are cleared last.
 */
#include "tools/sfxgen/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace ch::sfx {

namespace {
constexpr int kSerial = 0x43484558;  // fixed: a random serial would change the bytes every run
constexpr int kChunk = 1024;

void appendPage(std::string& out, const ogg_page& og) {
    out.append(reinterpret_cast<const char*>(og.header), static_cast<size_t>(og.header_len));
    out.append(reinterpret_cast<const char*>(og.body), static_cast<size_t>(og.body_len));
}
}  // namespace

bool encodeOggVorbis(const std::vector<const Buffer*>& channels, float quality, std::string& out,
                     std::string& error) {
    // Cleared before any check, so every failure below leaves out empty rather than holding an
    // earlier stream.
    out.clear();
    const int nch = static_cast<int>(channels.size());
    if (nch < 1 || nch > 2) {
        error = "one or two channels expected";
        return false;
    }
    const size_t frames = channels[0]->size();
    for (const Buffer* c : channels)
        if (c->size() != frames) {
            error = "channels differ in length";
            return false;
        }

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, nch, kRate, quality) != 0) {
        // Only vi has been set up at this point, so it is the only state to release.
        vorbis_info_clear(&vi);
        error = "vorbis encoder refused the settings";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "crownhex sfxgen");
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, kSerial);

    ogg_packet header, headerComm, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    // The headers get pages of their own, as decoders expect.
    while (ogg_stream_flush(&os, &og) != 0) appendPage(out, og);

    size_t done = 0;
    bool eos = false;
    // Since n is capped by frames - done, the subtraction cannot wrap. With 2500 frames the passes
    // submit 1024, 1024, 452 and then 0.
    while (!eos) {
        const size_t n = std::min(static_cast<size_t>(kChunk), frames - done);
        if (n == 0) {
            // Zero frames marks the end of input, which makes the encoder release its buffered
            // samples and flag the last packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (int c = 0; c < nch; ++c)
                std::copy_n(channels[static_cast<size_t>(c)]->data() + done, n, buf[c]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        // One submission may complete no block or several, so each level is drained before more
        // samples go in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    appendPage(out, og);
                    if (ogg_page_eos(&og) != 0) eos = true;
                }
            }
        }
        if (n == 0) eos = true;
    }
    // Whatever the last pageout left behind (the end-of-stream page) goes out too.
    while (ogg_stream_flush(&os, &og) != 0) appendPage(out, og);

    // Teardown runs in reverse order of setup; vi goes last because the encoder state refers to
    // it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

}  // namespace ch::sfx
