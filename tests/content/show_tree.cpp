/*
 * Gives the content tests their view of generated files: a directory tree read into memory, the
 * exit status of a shell command, and the size and format of a picture. Picture headers are read
 * from bytes already loaded, with the file name choosing between libjpeg and a direct look at the
 * BMP fields.
 */
#include "tests/content/show_tree.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include "tests/support/test_support.h"

std::map<std::string, std::string> readTree(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), root).string()] = readFile(entry.path());
  return files;
}

int runCommand(const std::string& commandLine) {
  int status = std::system(commandLine.c_str());
  // A command ended by a signal has no exit status and gives -1, which cannot be mistaken for
  // success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

std::uint32_t le32(const std::string& b, std::size_t at) {
  // Going through uint8_t stops bytes above 127 from being sign-extended; the top byte is widened
  // to 32 bits unsigned before its shift.
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

struct JpegErrors {
  // Must stay the first member: the error handler casts the manager's address back to JpegErrors.
  jpeg_error_mgr manager;
  std::jmp_buf escape;
};

bool readJpegHeader(const std::string& bytes, PictureHeader& header) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  // libjpeg's default handler ends the process; the jump turns a broken picture into a false
  // result.
  errors.manager.error_exit = [](j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->escape, 1);
  };
  jpeg_create_decompress(&info);
  if (setjmp(errors.escape)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&info, TRUE);
  header.width = static_cast<int>(info.image_width);
  header.height = static_cast<int>(info.image_height);
  header.bitsPerPixel = 8 * info.num_components;
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool readPictureHeader(const std::string& fileName, const std::string& bytes,
                       PictureHeader& header) {
  if (fileName.ends_with(".jpg")) return readJpegHeader(bytes, header);
  // 54 bytes cover the 14-byte file header and a 40-byte info header, so the reads below stay
  // inside the data.
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  header.infoSize = static_cast<int>(le32(bytes, 14));
  header.width = static_cast<int>(le32(bytes, 18));
  header.height = static_cast<int>(le32(bytes, 22));
  header.bitsPerPixel = static_cast<std::uint8_t>(bytes[28]) | static_cast<std::uint8_t>(bytes[29])
                                                                   << 8;
  header.compression = static_cast<int>(le32(bytes, 30));
  return true;
}
