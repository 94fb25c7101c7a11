#pragma once

#include <array>

#include "state/check_places.h"

namespace top {

/// The checks that a run of quellox-top can stop at: quellox's own for the
/// user files, the listing and the pieces of the bulletin that it shares,
/// and its own area's. quellox-top(1) lists these, and no others.
inline constexpr std::array kReachedPlaces{
    CheckPlace::standardStreamIsInput,
    CheckPlace::openConferenceUserFile,
    CheckPlace::readFirstRecord,
    CheckPlace::countUserFileRecords,
    CheckPlace::openMainUserFile,
    CheckPlace::readListedRecord,
    CheckPlace::testEndOfUserFile,
    CheckPlace::countListedRecord,
    CheckPlace::writeHeaderTop,
    CheckPlace::writeHeaderUpper,
    CheckPlace::writeHeaderBoxOpening,
    CheckPlace::writeConferenceName,
    CheckPlace::writeConferenceNameSpace,
    CheckPlace::writeConferenceNameFill,
    CheckPlace::writeHeaderBoxClosing,
    CheckPlace::writeHeaderLower,
    CheckPlace::writeFullTextColumn,
    CheckPlace::writeText,
    CheckPlace::writeTextBackspaces,
    CheckPlace::writeTextFill,
    CheckPlace::writeTextSeparator,
    CheckPlace::writeWideNumber,
    CheckPlace::writeNumberFill,
    CheckPlace::writeNumber,
    CheckPlace::writeLastNumber,
    CheckPlace::writeFooterTop,
    CheckPlace::writeFooterUpper,
    CheckPlace::writeFooterLower,
    CheckPlace::createOutput,
    CheckPlace::writeListRow,
    CheckPlace::finishOutput,
    CheckPlace::completeOutput,
    CheckPlace::writeRankedTitle,
    CheckPlace::writeRankedColumnTitles,
    CheckPlace::writeRankedHeaderEnd,
    CheckPlace::writeRankedLineStart,
    CheckPlace::writeRankedLineEnd,
    CheckPlace::writeRankedCountLine,
    CheckPlace::writeRankedWindowLine,
    CheckPlace::openStore,
    CheckPlace::storeIsInput,
    CheckPlace::storeOnNetwork,
    CheckPlace::storeNotQuellox,
    CheckPlace::storeFromNewerVersion,
    CheckPlace::storeCorrupt,
    CheckPlace::storeBusy,
    CheckPlace::upgradeStore,
    CheckPlace::recordNight,
    CheckPlace::readWindow,
};

}  // namespace top
