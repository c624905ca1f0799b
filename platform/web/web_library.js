// Library functions that SDL's audio for the page calls from its inline
// script. Emscripten's own SDL port names them itself; an SDL built from
// its source, as ours is, needs them named on the link.
mergeInto(LibraryManager.library, {
  vostrel_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  vostrel_audio_helpers: function() {},
});
