#pragma once

#include <span>
#include <string_view>

#include "records/conference_user_record.h"

/// Stops the run with 5 before anything is written when standard output or
/// standard error is users.cnf or users.dat (found as openFiles finds
/// them, by whatever name or link): the console would write into an input.
/// The report goes to whichever of the two is not an input, output first.
/// With all four arguments the second and third are the paths; with one
/// missing, any argument may be either path. It runs before the argument
/// check.
void checkStandardStreams();
/// The same for the paths given.
void checkStandardStreams(std::string_view confpath, std::string_view datapath);
/// The same when the paths cannot be told from the command line (a mistake
/// in it, or --help before its end): each of `words` may be either path, so
/// a stream that is users.cnf or users.dat in the directory any word names
/// stops the run.
void checkStandardStreamsAgainst(std::span<const std::string_view> words);

/// Opens users.cnf in the conference path and reads its first record, opens
/// users.dat in the data path (it must exist, and is never read), then
/// creates the bulletin. Each step is checked before the next, so a run that
/// stops on either user file leaves an existing bulletin untouched; so does a
/// users.cnf of more records than recordNumber can count (215).
void openFiles();

/// The same steps but the bulletin's, for the second and third arguments or
/// for the paths given.
void openUserFiles();
void openUserFiles(std::string_view confpath, std::string_view datapath);

/// Lists every record of users.cnf in file order, one user line each, from
/// record 0; the size is taken afresh after each record, so records appended
/// meanwhile are listed too. Leaves the count of records in recordNumber;
/// a file grown past what it can count stops the listing with 215 first.
void writeUserLines();

/// What a listing does with each record it reads, in file order.
class RecordTaker {
 public:
  virtual void take(const ConferenceUserRecord& record) = 0;

 protected:
  ~RecordTaker() = default;
};

/// The listing of writeUserLines, handing each record to `taker`.
void listUserRecords(RecordTaker& taker);
