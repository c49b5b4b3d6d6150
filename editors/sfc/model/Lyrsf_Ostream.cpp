/*
 * Sends text either to a file or to a caller's string through chainable Write calls. The file
 * stream opens in its constructor and turns write errors into a lasting failure flag, so callers
 * can write everything first and check IsGood or Close once.
 */
#include "editors/sfc/model/Lyrsf_Ostream.h"

#include <cstring>

#include "shared/protect/QzCCryptFile.h"

CLyrsfFileOstream::CLyrsfFileOstream(const std::string& path, const char* password, int truncate)
    : m_file(std::make_unique<QzC_CCryptFile>()) {
    // A missing password is no password, never the installation's default key.
    const char* key = password ? password : "";
    if (!truncate) {
        m_bOpen = m_file->Open(path, qzc::CFile::modeWrite | qzc::CFile::modeNoTruncate |
                                         qzc::CFile::typeBinary,
                               nullptr, "") == 1;
        if (m_bOpen) {
            try {
                // If this seek throws, the stream still counts as open, so the create step below
                // is skipped and the existing file isn't truncated; the failure flag then blocks
                // every write.
                m_file->qzc::CFile::Seek(0, qzc::CFile::end);
            } catch (const qzc::CFileException&) {
                m_bFailed = true;
            }
        }
    }
    if (!m_bOpen) {
        m_bOpen = m_file->Open(path, qzc::CFile::modeCreate | qzc::CFile::modeWrite |
                                         qzc::CFile::typeBinary,
                               nullptr, key) == 1;
    }
}

CLyrsfFileOstream::~CLyrsfFileOstream() { Close(); }

int CLyrsfFileOstream::Close() {
    if (m_bOpen) {
        try {
            m_file->Flush();
            m_file->Close();
        } catch (const qzc::CFileException&) {
            m_bFailed = true;
        }
        // Cleared even after an exception, so the destructor's Close doesn't flush again after an
        // explicit one.
        m_bOpen = false;
    }
    return m_bFailed ? 0 : 1;
}

int CLyrsfFileOstream::IsGood() const { return m_bOpen && !m_bFailed ? 1 : 0; }

CLyrsfFileOstream& CLyrsfFileOstream::Write(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    if (!m_bOpen || m_bFailed || length == 0) return *this;
    try {
        m_file->Write(text, static_cast<uint32_t>(length));
    } catch (const qzc::CFileException&) {
        m_bFailed = true;
    }
    return *this;
}

CLyrsfFileOstream& CLyrsfFileOstream::Write(std::string text) { return Write(text.c_str()); }

CLyrsfStringOstream& CLyrsfStringOstream::Write(const char* text) {
    // The string is borrowed and must outlive the stream; with a null target, text is dropped
    // silently.
    if (m_pTarget && text) m_pTarget->append(text);
    return *this;
}

CLyrsfStringOstream& CLyrsfStringOstream::Write(std::string text) {
    if (m_pTarget) m_pTarget->append(text);
    return *this;
}
