// A stand-alone `serve` for the browser tests until the dotloom command hosts it:
//   dotloom_serve [--port P] [--host H] [--root DIR]
#include "hosts/server/ServeCommand.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    dotloom::ServerOptions options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--port") options.port = static_cast<uint16_t>(std::stoul(value));
        else if (flag == "--host") options.host = value;
        else if (flag == "--root") options.root = value;
        else return std::cerr << "dotloom_serve: unknown option " << flag << "\n", 2;
    }
    return dotloom::serveFolder(options, std::cout, std::cerr);
}
