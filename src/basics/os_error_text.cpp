/*
 * Translates operating system errors into the program's Turkish texts through one errno table. The
 * errno overload searches the table and falls back to a numbered text; the error_code overload
 * goes through it only when the code's value is an errno, so both give the same wording for the
 * same error.
 */
#include "basics/os_error_text.h"

#include <fmt/format.h>

#include <cerrno>
#include <string_view>

namespace {

// The view points at string literals, so a row owns nothing and the table can be constexpr.
struct OsErrorText {
    int value;
    std::string_view text;
};

// One row per errno value the program meets when it reads, writes, copies or starts a process.
// The texts hold no ": ", so a message "…: path: reason" still splits where it should.
constexpr OsErrorText os_error_texts[] = {
    {ENOENT, "böyle bir dosya ya da klasör yok"},
    {EACCES, "erişim izni yok"},
    {EPERM, "işleme izin verilmiyor"},
    {ENOSPC, "diskte yer kalmadı"},
    {EDQUOT, "disk kotası doldu"},
    {EROFS, "dosya sistemi salt okunur"},
    {EEXIST, "dosya zaten var"},
    {EISDIR, "bu bir klasör"},
    {ENOTDIR, "yolun bir parçası klasör değil"},
    {ENOTEMPTY, "klasör boş değil"},
    {ENAMETOOLONG, "dosya adı çok uzun"},
    {ELOOP, "yolda çok fazla sembolik bağlantı var"},
    {EMFILE, "çok fazla dosya açık"},
    {ENFILE, "sistemde çok fazla dosya açık"},
    {EFBIG, "dosya çok büyük"},
    {EIO, "giriş/çıkış hatası (disk ya da bağlantı)"},
    {EBUSY, "dosya ya da aygıt kullanımda"},
    {ETXTBSY, "dosya kullanımda"},
    {EXDEV, "dosya başka bir diske taşınamıyor"},
    {ENOMEM, "bellek yetersiz"},
    {EAGAIN, "kaynak şu an kullanılamıyor, yeniden deneyin"},
    {EINTR, "işlem kesildi"},
    {EINVAL, "geçersiz değer"},
    {ENODEV, "böyle bir aygıt yok"},
    {ENXIO, "böyle bir aygıt ya da adres yok"},
    {ESTALE, "ağ dosyası artık geçerli değil"},
    {ETIMEDOUT, "zaman aşımı"},
    {ECHILD, "alt işlem bulunamadı"},
};

}  // namespace

std::string os_error_text(int errno_value) {
    // The first matching row wins, so a second row for the same errno value would have no effect.
    for (const OsErrorText& row : os_error_texts) {
        if (row.value == errno_value) return std::string(row.text);
    }
    return fmt::format("işletim sistemi hatası {}", errno_value);
}

std::string os_error_text(const std::error_code& error) {
    // Other categories number their errors in their own way: a 2 there need not mean ENOENT, so
    // looking it up could name the wrong cause.
    if (error.category() == std::system_category() || error.category() == std::generic_category()) {
        return os_error_text(error.value());
    }
    return fmt::format("işletim sistemi hatası {}", error.value());
}
