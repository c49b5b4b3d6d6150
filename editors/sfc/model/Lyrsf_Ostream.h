#pragma once
// Output streams of all SFC text: a file through the protected POU stream,
// or a string (clipboard text, name lists). Text goes out byte for byte; the
// writers put their own CR LF line ends.
#include <memory>
#include <string>

class QzC_CCryptFile;

class CLyrsfCOstream {
public:
    virtual ~CLyrsfCOstream() = default;
    virtual CLyrsfCOstream& Write(const char* text) = 0;
    virtual CLyrsfCOstream& Write(std::string text) = 0;
};

class CLyrsfFileOstream : public CLyrsfCOstream {
public:
    // With `truncate`, or when the file cannot be opened for writing, the file
    // is created (protected under `password` when one is given); otherwise
    // the text is appended to it.
    CLyrsfFileOstream(const std::string& path, const char* password, int truncate);
    ~CLyrsfFileOstream() override;
    CLyrsfFileOstream& Write(const char* text) override;
    CLyrsfFileOstream& Write(std::string text) override;

    // 1 while the file is open and no write failed.
    int IsGood() const;
    // Closes the file; 1 when everything written reached it.
    int Close();

private:
    std::unique_ptr<QzC_CCryptFile> m_file;
    bool m_bOpen = false;
    bool m_bFailed = false;
};

class CLyrsfStringOstream : public CLyrsfCOstream {
public:
    explicit CLyrsfStringOstream(std::string* target) : m_pTarget(target) {}
    CLyrsfStringOstream& Write(const char* text) override;
    CLyrsfStringOstream& Write(std::string text) override;

private:
    std::string* m_pTarget;
};
