#ifndef KORUVEX_BASE_STATUS_H
#define KORUVEX_BASE_STATUS_H

#include <string>
#include <utility>

// A 1-based cell: its row and its column; (0, 0) where no cell applies.
struct Location {
    int row = 0;
    int column = 0;
};

// What work below the shell reports: ok, or an error with its code, the
// message the shell prints for it (empty where the shell words the error
// itself, from the code and the location) and, where it applies, the cell
// it concerns. The code's meaning belongs to the floor that gives it.
class Status {
public:
    Status() = default;
    static Status error(int code, std::string message = std::string(), Location at = Location()) {
        Status status;
        status.code_m = code;
        status.message_m = std::move(message);
        status.location_m = at;
        return status;
    }

    bool ok() const { return code_m == 0; }
    int code() const { return code_m; }
    const std::string& message() const { return message_m; }
    Location location() const { return location_m; }

private:
    int code_m = 0;
    std::string message_m;
    Location location_m;
};

#endif
