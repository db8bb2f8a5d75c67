// pak.exe serving ZIP archives, through the ZIP format library: the same commands and
// listing as for its own archives.
#pragma once

#include <string>
#include <vector>

#include "arc/arc_tool.h"

namespace pak {

// True when the host file is a ZIP archive (also one behind a program).
bool IsZipArchive(const std::string& host);

int ZipList(const arc::ToolContext& ctx, const std::string& host, const std::string& title);
int ZipTest(const arc::ToolContext& ctx, const std::string& host, const std::vector<std::string>& names);
int ZipExtract(const arc::ToolContext& ctx, const std::string& host, const std::vector<std::string>& names,
               bool overwrite);
int ZipDelete(const arc::ToolContext& ctx, const std::string& host, const std::vector<std::string>& names);
int ZipAdd(const arc::ToolContext& ctx, const std::string& host, const std::vector<std::string>& files,
           arc::AddMode mode, bool storeOnly);
int ZipComment(const arc::ToolContext& ctx, const std::string& host, const std::string& comment);

}  // namespace pak
