# The architecture views: graphic items, the view base with its pointer
# actions, the boxes with their trees, the hardware and single-resource
# views.
list(APPEND ZAM_SOURCES
    archview/Zam_CBoxes.cpp archview/Zam_CBoxes.h
    archview/Zam_CDisplayBpm.cpp archview/Zam_CDisplayBpm.h
    archview/Zam_CGraphItem.cpp archview/Zam_CGraphItem.h
    archview/Zam_CGraphNetwork.cpp archview/Zam_CGraphNetwork.h
    archview/Zam_Icons.cpp archview/Zam_Icons.h
    archview/Zam_LabelEdit.cpp archview/Zam_LabelEdit.h
    archview/Zam_CDlgResourceSelection.cpp archview/Zam_CDlgResourceSelection.h
    archview/Zam_CLayerSplitterWnd.cpp archview/Zam_CLayerSplitterWnd.h
    archview/Zam_CView1499Distribution.cpp archview/Zam_CView1499Distribution.h
    archview/Zam_CPointerActions.cpp archview/Zam_CPointerActions.h
    archview/Zam_CTreeCtrl.cpp archview/Zam_CTreeCtrl.h
    archview/Zam_CViewArchiHard.cpp archview/Zam_CViewArchiHard.h
    archview/Zam_CViewArchitecture.cpp archview/Zam_CViewArchitecture.h
    archview/Zam_CViewSingleRes.cpp archview/Zam_CViewSingleRes.h
    archview/Zam_TreeDrag.cpp archview/Zam_TreeDrag.h
    archview/Zam_TreeMenus.cpp archview/Zam_TreeMenus.h
)
# The program's pictures by resource id: 1 the library mark, 2 to 4 the
# library button (normal, hover, pressed), 24 the button with a library in
# trouble.
qt_add_resources(ZAM_BITMAP_SOURCES archview/Zam_Bitmaps.qrc)
list(APPEND ZAM_SOURCES archview/Zam_Bitmaps.qrc ${ZAM_BITMAP_SOURCES})
list(APPEND ZAM_TEST_SOURCES
    archview/tests/ArchViewBaseTest.cpp
    archview/tests/ArchViewTest.cpp
    archview/tests/ArchSampleTest.cpp
    archview/tests/ArchPictureTest.cpp
    archview/tests/DisplayBpmTest.cpp
    archview/tests/DistributionTest.cpp
    archview/tests/ResourceSelectionTest.cpp
    archview/tests/SampleAppFixture.h
    archview/tests/TreeLabelEditTest.cpp
    archview/tests/TreeOpenTest.cpp
    archview/tests/EnterPasswordTest.cpp
    archview/tests/ZoomFitTest.cpp
)
# The view tests drive the widgets with QTest and build their projects with
# the project model's test support.
find_package(Qt6 REQUIRED COMPONENTS Test)
list(APPEND ZAM_TEST_LIBS ruk_server_testing Qt6::Test)
