/*
 * Writes a zip archive through minizip one deflated part at a time: BeginPart, any number of Write
 * calls and EndPart, or AddPart for all three, then Finish. Unless the path is special, the
 * archive goes to a FileReplacement's temporary path, and Finish commits it only after the central
 * directory is written. Every minizip failure becomes a runtime_error naming the path.
 */
#include "export/zip_package.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "base/file_replacement.h"

namespace tessaly {

namespace {

zip_fileinfo EntryTimeNow() {
  zip_fileinfo info{};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  return info;
}

constexpr int kDeflateLevel = 1;  // fast: the sheet is most of the time of an export

}  // namespace

ZipPackage::ZipPackage(const std::string& path) : path_(path) {
  std::string written = path;
  if (!IsSpecialFile(path)) {
    replacement_ = std::make_unique<FileReplacement>(path, 0666);
    if (!replacement_->IsOpen()) throw std::runtime_error("Cannot create the file " + path + ".");
    written = replacement_->TemporaryPath();
  }
  zip_ = zipOpen64(written.c_str(), APPEND_STATUS_CREATE);
  if (zip_ == nullptr) throw std::runtime_error("Cannot create the file " + path + ".");
}

ZipPackage::~ZipPackage() {
  if (zip_ == nullptr) return;
  // Destroyed without Finish, the archive is closed but never committed.
  if (partOpen_) zipCloseFileInZip(zip_);
  zipClose(zip_, nullptr);
}

void ZipPackage::Check(int result, const char* what) const {
  if (result != ZIP_OK)
    throw std::runtime_error(std::string("Writing ") + what + " of " + path_ + " failed (disk full?).");
}

void ZipPackage::BeginPart(const std::string& name, bool large) {
  const zip_fileinfo info = EntryTimeNow();
  Check(zipOpenNewFileInZip64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, kDeflateLevel,
                              large ? 1 : 0),
        "a part");
  partOpen_ = true;
}

void ZipPackage::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // Writes at most 2^30 bytes per call, since the length is passed as unsigned; 3·2^30 bytes
    // take three calls.
    const auto piece = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
    Check(zipWriteInFileInZip(zip_, bytes.data(), piece), "a part");
    bytes.remove_prefix(piece);
  }
}

void ZipPackage::EndPart() {
  // Cleared first so that the destructor does not close again a part whose close failed here.
  partOpen_ = false;
  Check(zipCloseFileInZip(zip_), "a part");
}

void ZipPackage::AddPart(const std::string& name, std::string_view bytes) {
  BeginPart(name);
  Write(bytes);
  EndPart();
}

void ZipPackage::Finish() {
  void* zip = zip_;
  // Cleared before closing so that neither a throw from Check nor the destructor closes the
  // archive a second time.
  zip_ = nullptr;
  Check(zipClose(zip, nullptr), "the directory");
  if (replacement_ && !replacement_->Commit())
    throw std::runtime_error("Writing " + path_ + " failed: " + std::strerror(errno) + ".");
}

}  // namespace tessaly
