#pragma once

#include <string_view>

#include "records/conference_user_record.h"

/// Stops the run with 5 before anything is written when standard output or
/// standard error is a users.cnf or users.dat, by the one rule of every
/// program here (platform/user_file_streams.h) on the words of the command
/// line, however they are meant: the console would write into a user file.
/// The report goes to whichever of the two is not one, output first, or
/// nowhere.
void checkStandardStreams();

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
