"""Media clips, videos and thumbnails seen from a script."""

import pytest

import ekz


def seconds(value):
    time = ekz.EkzTime()
    time.SetSecondDouble(value)
    return time


@pytest.mark.parametrize("setter, getter, value", [
    ("SetClipIn", "GetClipIn", seconds(1.5)),
    ("SetClipOut", "GetClipOut", seconds(4.0)),
    ("SetOffset", "GetOffset", seconds(-2.0)),
    ("SetPlaySpeed", "GetPlaySpeed", 2.5),
    ("SetColor", "GetColor", ekz.EkzColor(0.25, 0.5, 0.75)),
    ("SetFreeRunning", "GetFreeRunning", True),
    ("SetLoop", "GetLoop", True),
    ("SetMute", "GetMute", True),
    ("SetAccessMode", "GetAccessMode", ekz.EkzMediaClip.EAccessMode.eDiskAsync),
])
def test_a_video_keeps_what_its_clip_setters_give(mgr, setter, getter, value):
    video = ekz.EkzVideo.Create(mgr, "video")
    getattr(video, setter)(value)
    assert getattr(video, getter)() == value
    # Reached through the base class, the same clip answers the same.
    assert getattr(ekz.EkzMediaClip, getter)(video) == value


def test_video_frames_and_interlacing_follow_their_setters_and_properties(mgr):
    video = ekz.EkzVideo.Create(mgr, "video")
    assert video.GetInterlaceMode() == ekz.EkzVideo.EInterlaceMode.eNone
    video.SetInterlaceMode(ekz.EkzVideo.EInterlaceMode.eFullOdd)
    assert video.GetInterlaceMode() == ekz.EkzVideo.EInterlaceMode.eFullOdd
    assert video.InterlaceMode.Get() == ekz.EkzVideo.EInterlaceMode.eFullOdd
    with pytest.raises(TypeError):
        video.SetInterlaceMode(5)
    video.SetStartFrame(3)
    video.SetStopFrame(40)
    assert (video.GetStartFrame(), video.GetStopFrame()) == (3, 40)
    assert (video.StartFrame.Get(), video.StopFrame.Get()) == (3, 40)
    # Size, rate and last frame have no setters: a reader writes the properties.
    video.Width.Set(640)
    video.Height.Set(480)
    video.FrameRate.Set(25.0)
    video.LastFrame.Set(99)
    assert (video.GetWidth(), video.GetHeight(), video.GetFrameRate(), video.GetLastFrame()) == (640, 480, 25.0, 99)
    video.ImageTextureSetMipMap(True)
    assert video.ImageTextureGetMipMap()
    assert video.GetClassId() == ekz.EkzVideo.ClassId
    assert ekz.EkzMediaClip.GetClassId(video) == ekz.EkzMediaClip.ClassId


@pytest.mark.parametrize("setter, getter", [
    ("SetFileName", lambda clip: str(clip.GetFileName())),
    ("SetRelativeFileName", lambda clip: clip.GetRelativeFileName()),
])
def test_an_empty_or_missing_file_name_is_refused_and_reported(mgr, setter, getter):
    video = ekz.EkzVideo.Create(mgr, "video")
    assert getter(video) == ""
    assert getattr(video, setter)("media/clip.avi")
    assert getter(video) == "media/clip.avi"
    for refused in ("", None):
        assert getattr(video, setter)(refused) is False
        assert getter(video) == "media/clip.avi"


def test_the_clip_class_offers_no_container_creation(mgr):
    node = ekz.EkzNode.Create(mgr, "node")
    with pytest.raises(TypeError):
        ekz.EkzMediaClip.Create(node, "clip")


def test_clips_compare_by_their_properties(mgr):
    first = ekz.EkzVideo.Create(mgr, "first")
    second = ekz.EkzVideo.Create(mgr, "second")
    assert first == second and not first != second
    second.SetStartFrame(7)
    assert first != second and not first == second
    assert first != ekz.EkzNode.Create(mgr, "node")


@pytest.mark.parametrize("size, data_format, width, height, bytes_", [
    (ekz.EkzThumbnail.EImageSize.e64x64, ekz.EkzThumbnail.EDataFormat.eRGB_24, 0, 0, 64 * 64 * 3),
    (ekz.EkzThumbnail.EImageSize.e128x128, ekz.EkzThumbnail.EDataFormat.eRGBA_32, 0, 0, 128 * 128 * 4),
    (ekz.EkzThumbnail.EImageSize.eCustomSize, ekz.EkzThumbnail.EDataFormat.eRGB_24, 30, 20, 30 * 20 * 3),
    (ekz.EkzThumbnail.EImageSize.eNotSet, ekz.EkzThumbnail.EDataFormat.eRGB_24, 0, 0, 0),
])
def test_a_thumbnail_sizes_its_image_from_format_and_size(mgr, size, data_format, width, height, bytes_):
    thumb = ekz.EkzThumbnail.Create(mgr, "thumb")
    thumb.SetDataFormat(data_format)
    thumb.CustomWidth.Set(width)
    thumb.CustomHeight.Set(height)
    thumb.SetSize(size)
    assert (thumb.GetSize(), thumb.GetDataFormat(), thumb.GetSizeInBytes()) == (size, data_format, bytes_)


@pytest.mark.parametrize("width, height", [(-4, 10), (10, -4), (2 ** 31 - 1, 2 ** 31 - 1), (50000, 50000)])
def test_a_refused_custom_size_keeps_the_thumbnail_as_it_was(mgr, width, height):
    thumb = ekz.EkzThumbnail.Create(mgr, "thumb")
    thumb.SetDataFormat(ekz.EkzThumbnail.EDataFormat.eRGBA_32)
    thumb.SetSize(ekz.EkzThumbnail.EImageSize.e64x64)
    thumb.CustomWidth.Set(width)
    thumb.CustomHeight.Set(height)
    thumb.SetSize(ekz.EkzThumbnail.EImageSize.eCustomSize)
    assert thumb.GetSize() == ekz.EkzThumbnail.EImageSize.e64x64
    assert thumb.GetDataFormat() == ekz.EkzThumbnail.EDataFormat.eRGBA_32
    assert thumb.GetSizeInBytes() == 64 * 64 * 4


def test_the_thumbnail_enumerations_carry_their_values():
    assert [(m.name, m.value) for m in ekz.EkzThumbnail.EImageSize] == [
        ("eNotSet", 0), ("e64x64", 64), ("e128x128", 128), ("eCustomSize", -1)]
    assert [m.value for m in ekz.EkzThumbnail.EDataFormat] == [0, 1]
    assert [m.value for m in ekz.EkzMediaClip.EAccessMode] == [0, 1, 2]
    assert [m.value for m in ekz.EkzSelectionNode.ESelectType] == [0, 1, 2, 3, 4]


def test_an_audio_clip_reads_and_sets_its_volume_through_a_handle(mgr):
    audio = ekz.EkzAudio.Create(mgr, "audio")
    assert type(audio) is ekz.EkzAudio and audio.GetClassId() == ekz.EkzAudio.ClassId
    volume = audio.Volume()
    assert volume.IsValid() and str(volume.GetName()) == "Volume"
    audio.SampleRate.Set(48000)
    assert audio.SampleRate.Get() == 48000
    assert audio.SetFileName("sound/take.wav")
    assert str(audio.GetFileName()) == "sound/take.wav"
    assert audio.SetFileName("") is False


def test_an_audio_layer_is_a_collection_of_clips(mgr):
    layer = ekz.EkzAudioLayer.Create(mgr, "layer")
    audio = ekz.EkzAudio.Create(mgr, "audio")
    assert isinstance(layer, ekz.EkzCollection)
    assert layer.AddMember(audio) and layer.GetMemberCount() == 1
    layer.Mute.Set(True)
    layer.Volume.Set(0.5)
    assert (layer.Mute.Get(), layer.Volume.Get()) == (True, 0.5)
    assert ekz.EkzAudioLayer.Create(layer, "inside") is not None


def test_connecting_videos_gives_a_lamps_node_its_gobo_clip(mgr):
    scene = ekz.EkzScene.Create(mgr, "scene")
    node = ekz.EkzNode.Create(scene, "lamp node")
    light = ekz.EkzLight.Create(scene, "lamp")
    node.SetNodeAttribute(light)
    scene.GetRootNode().AddChild(node)
    light.FileName.Set("/g/gobo.tif")
    scene.ConnectVideos()
    videos = ekz.EkzCriteria.ObjectType(ekz.EkzVideo.ClassId)
    assert (scene.GetVideoCount(), node.GetSrcObjectCount(videos), light.GetSrcObjectCount(videos)) == (1, 1, 0)
    video = node.GetSrcObject(videos, 0)
    assert type(video) is ekz.EkzVideo and str(video.GetName()) == "gobo.tif"
    assert str(video.GetFileName()) == "/g/gobo.tif"


def test_reset_through_the_clip_class_is_the_videos_own(mgr):
    for reset in (lambda v: v.Reset(), lambda v: ekz.EkzMediaClip.Reset(v), lambda v: ekz.EkzVideo.Reset(v)):
        video = ekz.EkzVideo.Create(mgr, "video")
        video.ImageTextureSetMipMap(True)
        reset(video)
        # Only the video's reset clears its mip-map choice.
        assert video.ImageTextureGetMipMap() is False


@pytest.mark.parametrize("member, getter, setter", [
    ("ClipIn", "GetClipIn", "SetClipIn"), ("ClipOut", "GetClipOut", "SetClipOut"),
    ("Offset", "GetOffset", "SetOffset")])
def test_clip_times_are_time_handles(mgr, member, getter, setter):
    video = ekz.EkzVideo.Create(mgr, "video")
    handle = getattr(video, member)
    assert type(handle) is ekz.EkzPropertyEkzTime and getattr(video, member) is handle
    getattr(video, setter)(seconds(3.0))
    assert handle.Get() == seconds(3.0)
    handle.Set(seconds(-1.0))
    assert getattr(video, getter)() == seconds(-1.0)
    with pytest.raises(TypeError):
        setattr(video, member, video.PlaySpeed)
